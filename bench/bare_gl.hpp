#pragma once

// Bare OpenGL programs that draw the same data as the library's charts, in
// the same kind of window (OpenGL 3.3 core, 4x multisampling), as the
// yardstick of the benchmarks.

#include <cstddef>
#include <vector>

namespace bare {

enum class Kind { Line, Scatter, Histogram, Image };

class Scene {
  public:
    /// Opens a hidden window of the given size and uploads the data:
    /// 2D points (x, y) for lines and scatters, bin values for histograms,
    /// a one-component float image of `side` x `side` for images.
    Scene(Kind kind, int width, int height, const std::vector<float>& data,
          int side = 0);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// One frame: clear, draw, present, poll events. Images re-upload
    /// `data` first, as a program with streaming pixels would.
    void frame(const std::vector<float>& data);

  private:
    struct State;
    State* s;
};

}  // namespace bare
