// Linked into every program that draws, on Windows. Laptops with two GPUs start
// a program on the integrated one, which often lacks OpenGL 4.6, unless the
// program exports these two values: the NVIDIA driver reads the first, the AMD
// driver the second, and either then picks the dedicated GPU.
#include <cstdint>

extern "C" {
__declspec(dllexport) std::uint32_t NvOptimusEnablement = 1;
__declspec(dllexport) int AmdPowerXpressRequestHighPerformance = 1;
}
