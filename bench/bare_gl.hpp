#pragma once

// Bare OpenGL programs that draw the same data as the library's charts, in
// the same kind of window (OpenGL 3.3 core, 4x multisampling), as the
// yardstick of the benchmarks. Each frame does the work the library's
// window does for a frame: clear colour and depth, draw, resolve the
// multisampled back buffer into a single-sample framebuffer and read that
// into a pixel-pack buffer, present, poll events. What a bare program would
// not do (axes, labels, the zero-filled read-back buffer) is left out: that
// is what the comparison measures.

#include <vector>

namespace bare {

enum class Kind {
    Line,
    Scatter,
    Histogram,
    Image,
    Field2D,
    Field3D,
    Surface,
    Scatter3
};

class Scene {
  public:
    /// Starts GLFW, opens a hidden window of the given size and uploads the
    /// data: 2D points (x, y) for lines and scatters, bin values for
    /// histograms, a one-component float image of `side` x `side` for
    /// images, the points and then the directions (2 or 3 floats each) of
    /// a vector field, 3D points (x, y, z) in [-1, 1] for 3D scatters and for
    /// surfaces, these a grid of `side` rows of `side` points drawn as
    /// triangle strips coloured by height. 3D data is seen from the fixed
    /// eye of the library's 3D chart.
    Scene(Kind kind, int width, int height, const std::vector<float>& data,
          int side = 0);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// One frame. With `refill`, the data buffer (the pixel-unpack buffer
    /// of an image) is first overwritten with it, as a streaming program
    /// does. An image's texture is refreshed from that buffer every frame.
    void frame(const std::vector<float>* refill);

    /// Waits until the frames drawn so far are done.
    void finish();

    /// Writes the last frame read back to a PNG file, as the library's
    /// save does (FreeImage, bottom row first).
    void save(const char* path);

    /// Makes this window's context current (frames assume it is).
    void makeCurrent();

  private:
    struct State;
    State* s;
};

}  // namespace bare
