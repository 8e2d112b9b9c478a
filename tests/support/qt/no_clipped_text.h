#pragma once
// No clipped text in a shown window, once its layout has settled (see caption_fit.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/qt/caption_fit.h"

inline void ExpectNoClippedText(QWidget* window) {
    SettleLayout();
    EXPECT_EQ(ClippedCaptions(window), std::vector<std::string>{});
}
inline void ExpectShownTextsFit(QWidget* window) { ExpectNoClippedText(window); }
