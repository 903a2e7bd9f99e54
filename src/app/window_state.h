#pragma once
#include <array>
#include <cstdint>

struct GLFWwindow;

namespace orv {

inline constexpr int kKeyCount = 1024;

// Window handle, sizes and raw input, reachable from the input callbacks through
// the window's user pointer.
struct WindowState {
    GLFWwindow* window = nullptr;
    std::int32_t width = 0;   // requested, screen coordinates
    std::int32_t height = 0;
    std::int32_t framebufferWidth = 0;  // pixels, read once after creation
    std::int32_t framebufferHeight = 0;
    std::array<bool, kKeyCount> keys{};  // held down, by GLFW key code
    std::uint32_t mutePresses = 0;       // M presses so far: a tap between two frames counts too
    float lastX = 0.0f;
    float lastY = 0.0f;
    float xOffset = 0.0f;  // cursor movement not yet consumed
    float yOffset = 0.0f;  // upward positive
    bool firstMouse = true;
};

}  // namespace orv
