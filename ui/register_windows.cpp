#include "ui/common/window_factory.h"

// Each window module adds its registration here.
void RegisterAllWindows(WindowFactory& /*factory*/) {}
