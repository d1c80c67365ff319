#include "lib/window_renderer.h"

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

// GL_RENDERER as the drivers write it: a hardware one must keep the OpenGL window renderer.
TEST(WindowRendererTest, tellsSoftwareOpenGlFromHardware) {
    const std::pair<const char *, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"Microsoft Basic Render Driver", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
        {"", false},
    };
    for (const auto &[renderer, software] : cases)
        EXPECT_EQ(isSoftwareOpenGl(renderer), software) << renderer;
}

}  // namespace
}  // namespace tobrenn
