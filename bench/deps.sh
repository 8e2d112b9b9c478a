#!/usr/bin/env bash
# The benchmarks' own packages beyond the program's: ImageMagick, which picture_bench compares the
# picture conversion with.
set -euo pipefail
exec "$(dirname "$0")/../scripts/deps.sh" imagemagick
