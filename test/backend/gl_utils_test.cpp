/*
 * Tests the OpenGL helper layer: mapping element types and channel formats to OpenGL enums,
 * clamping and tick-label formatting of numbers, building shader programs and reporting their
 * errors, the check for a pending OpenGL error, and trackball rotation. The shader and error-check
 * tests each make a current context with plenx::test::GLContext. The mapping, number and trackball
 * tests use no context. The shader tests count live shader and program names in the context, so
 * they can check that a failed or destroyed program leaves nothing behind.
 */
#include <support/gl_context.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/common.hpp>
#include <backend/opengl/err_opengl.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>

using namespace plenx::opengl;

namespace {

// Declares attribute point at location 0 and uniform transform, which
// GoodProgramWithoutGeometryShader looks up by name; GOOD_FS adds the uniform color.
const char* const GOOD_VS = R"(#version 330 core
layout(location = 0) in vec3 point;
uniform mat4 transform;
void main() { gl_Position = transform * vec4(point, 1.0); }
)";

const char* const GOOD_FS = R"(#version 330 core
uniform vec4 color;
out vec4 outColor;
void main() { outColor = color; }
)";

// Does not compile because undeclaredName is never declared. The stage tests also use it as a
// broken fragment and geometry source, and the compiler log is searched for that name.
const char* const BROKEN_VS = R"(#version 330 core
void main() { gl_Position = undeclaredName; }
)";

// Passes each point through unchanged, so the only effect under test is that a third shader gets
// attached.
const char* const GOOD_GS = R"(#version 330 core
layout(points) in;
layout(points, max_vertices = 1) out;
void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }
)";

// Compiles on its own, but the function it calls is nowhere defined.
const char* const UNLINKABLE_FS = R"(#version 330 core
out vec4 outColor;
vec4 shade();
void main() { outColor = shade(); }
)";

// Shader and program names alive in the context, among the first few hundred.
int liveShaderAndProgramNames() {
    // Probes names 1 to 511 with glIsShader and glIsProgram and counts each hit separately, so one
    // program with its two shaders gives 3. Names above 511 are not seen, which is enough for the
    // few objects these tests make.
    int live = 0;
    for (GLuint name = 1; name < 512; ++name) {
        if (glIsShader(name) == GL_TRUE) ++live;
        if (glIsProgram(name) == GL_TRUE) ++live;
    }
    return live;
}

}  // namespace

// Values with no mapping of their own (7, 1000 and -1) fall back to GL_FLOAT. bytesPerComponent
// gives 1 for the byte types, 2 for the short types and 4 for int and float.
TEST(GLMappings, ElementTypes) {
    const struct {
        int value;
        GLenum type;
        size_t bytes;
    } cases[] = {
        {0, GL_BYTE, 1},          {1, GL_UNSIGNED_BYTE, 1},
        {2, GL_INT, 4},           {3, GL_UNSIGNED_INT, 4},
        {4, GL_FLOAT, 4},         {5, GL_SHORT, 2},
        {6, GL_UNSIGNED_SHORT, 2}, {7, GL_FLOAT, 4},
        {1000, GL_FLOAT, 4},      {-1, GL_FLOAT, 4},
    };
    for (const auto& c : cases) {
        // The raw int is cast so that values matching no case, such as 1000 and -1, can still be
        // passed.
        const GLenum type = dtype2gl(static_cast<plenx::dtype>(c.value));
        EXPECT_EQ(type, c.type) << c.value;
        EXPECT_EQ(bytesPerComponent(type), c.bytes) << c.value;
    }
    // Any other OpenGL type counts 4 bytes.
    EXPECT_EQ(bytesPerComponent(GL_DOUBLE), 4u);
    EXPECT_EQ(bytesPerComponent(GL_HALF_FLOAT), 4u);
}

// BGR and BGRA keep RGB and RGBA as their internal format, because only the client-side order
// differs. Unknown values, including 0, 302 and -1, give GL_RGBA for both.
TEST(GLMappings, ChannelFormats) {
    const struct {
        int value;
        GLenum format;
        GLenum internal;
    } cases[] = {
        {100, GL_RED, GL_RED},   {200, GL_RG, GL_RG},
        {300, GL_RGB, GL_RGB},   {301, GL_BGR, GL_RGB},
        {400, GL_RGBA, GL_RGBA}, {401, GL_BGRA, GL_RGBA},
        {0, GL_RGBA, GL_RGBA},   {302, GL_RGBA, GL_RGBA},
        {-1, GL_RGBA, GL_RGBA},
    };
    for (const auto& c : cases) {
        const auto format = static_cast<pn_channel_format>(c.value);
        EXPECT_EQ(ctype2gl(format), c.format) << c.value;
        EXPECT_EQ(ictype2gl(format), c.internal) << c.value;
    }
}

// Infinities clamp to the nearest bound. NaN passes through unclamped, so it is checked with
// isnan, since NaN never compares equal to anything.
TEST(GLNumbers, ClampTo01) {
    const struct {
        float in, out;
    } cases[] = {{-0.5f, 0.f}, {0.f, 0.f},  {0.25f, 0.25f},
                 {1.f, 1.f},   {1.5f, 1.f}, {-INFINITY, 0.f},
                 {INFINITY, 1.f}};
    for (const auto& c : cases) EXPECT_EQ(clampTo01(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(clampTo01(std::numeric_limits<float>::quiet_NaN())));
}

TEST(GLNumbers, TickLabelText) {
    const struct {
        float value;
        int precision;
        const char* text;
    } cases[] = {
        {0.f, 2, "0.00"},          {-0.5f, 2, "-0.50"},
        {12.345678f, 2, "12.35"},  {0.0049f, 2, "0.00"},
        {-0.001f, 2, "-0.00"},     {1e6f, 2, "1000000.00"},
        {2.4f, 0, "2"},            {1.f, 4, "1.0000"},
        {-123456.f, 1, "-123456.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toString(c.value, c.precision), c.text)
            << c.value << " at " << c.precision;
    }
}

// Tick labels of small values: the mantissa with the decimals asked for,
// rounded (9.96e-7 at one decimal is 1.0e-6), the exponent without a plus
// or leading zeros, zero as "0".
TEST(GLNumbers, ExponentLabelText) {
    // Subnormal input still gets its true exponent: the smallest positive double gives e-324.
    // 12345 at two decimals is normalised to a mantissa of 1.23.
    const struct {
        double value;
        int precision;
        const char* text;
    } cases[] = {
        {1.5e-6, 1, "1.5e-6"},     {-2.25e30, 2, "-2.25e30"},
        {0.0, 1, "0"},             {-0.0, 3, "0"},
        {1e-40, 1, "1.0e-40"},     {9.96e-7, 1, "1.0e-6"},
        {1.0, 1, "1.0e0"},         {12345.0, 2, "1.23e4"},
        {4.9406564584124654e-324, 1, "4.9e-324"},
        {-1.25e-7, 3, "-1.250e-7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toExponentString(c.value, c.precision), c.text)
            << c.value << " at " << c.precision;
    }
}

// Both forms of tick labels write the decimal point of the global C++
// locale, as a program that sets one (a decimal comma here) reads numbers.
TEST(GLNumbers, LabelFormsShareTheDecimalPointOfTheGlobalLocale) {
    // Overrides only the decimal point, so the two labels can differ from the classic locale in
    // that one character.
    struct DecimalComma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes ownership of the facet allocated with new, so it is not deleted here.
    const std::locale comma(std::locale::classic(), new DecimalComma);
    // global returns the previous locale. It is restored right after formatting and before any
    // EXPECT, so a failing check cannot leave the comma in force for later tests.
    const std::locale was = std::locale::global(comma);
    const std::string fixed = toString(0.5, 2);
    const std::string exponent = toExponentString(-1.5e-6, 1);
    std::locale::global(was);
    EXPECT_EQ(fixed, "0,50");
    EXPECT_EQ(exponent, "-1,5e-6");
}

TEST(ShaderProgram, GoodProgramWithoutGeometryShader) {
    plenx::test::GLContext context;
    {
        // A null geometry source means no geometry stage, so exactly two shaders end up attached.
        ShaderProgram program(GOOD_VS, GOOD_FS, nullptr);
        const GLuint id = program.getProgramId();
        ASSERT_NE(id, 0u);
        EXPECT_EQ(glIsProgram(id), GL_TRUE);
        GLint attached = -1;
        glGetProgramiv(id, GL_ATTACHED_SHADERS, &attached);
        EXPECT_EQ(attached, 2);
        EXPECT_GE(program.getUniformLocation("transform"), 0);
        EXPECT_GE(program.getUniformLocation("color"), 0);
        EXPECT_EQ(program.getUniformLocation("missing"), -1);
        // GOOD_VS gives point the explicit location 0.
        EXPECT_EQ(program.getAttributeLocation("point"), 0);

        program.bind();
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current), id);
        program.unbind();
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0);
        // While the program exists, its two shaders stay attached and glIsShader still reports
        // them, giving 3 with the program.
        EXPECT_EQ(liveShaderAndProgramNames(), 3);
    }
    // Destroyed with its context current: nothing remains.
    EXPECT_EQ(liveShaderAndProgramNames(), 0);
    // Destruction must release every object without leaving an OpenGL error pending.
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST(ShaderProgram, GeometryShaderIsAttached) {
    plenx::test::GLContext context;
    // A geometry source is compiled and attached as a third shader.
    ShaderProgram program(GOOD_VS, GOOD_FS, GOOD_GS);
    GLint attached = -1;
    glGetProgramiv(program.getProgramId(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 3);
}

TEST(ShaderProgram, BrokenVertexShaderIsReportedAndLeavesNothing) {
    plenx::test::GLContext context;
    // A good program made first shows that a failed build deletes only the objects it made itself.
    ShaderProgram good(GOOD_VS, GOOD_FS);
    ASSERT_EQ(liveShaderAndProgramNames(), 3);

    // The compiler log goes to stderr and is captured so its text can be checked.
    // GetCapturedStderr is called on both paths, because it is what ends the capture.
    testing::internal::CaptureStderr();
    try {
        ShaderProgram broken(BROKEN_VS, GOOD_FS);
        testing::internal::GetCapturedStderr();
        FAIL() << "a broken vertex shader compiled";
    } catch (const PnError& e) {
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(e.getError(), PN_ERR_OPENGL);
        // what() names the failure class. The function name shows the error is thrown from
        // loadShaders.
        EXPECT_STREQ(e.what(), "OpenGL Shader Compilation Failed");
        EXPECT_EQ(e.getFunctionName(),
                  "Shaders loadShaders(const char *, const char *, const char *)");
        // "not compiled", "InfoLog:", the compiler's log naming the culprit.
        const std::string head = "Vertex shader not compiled.\nInfoLog:\n";
        EXPECT_EQ(err.compare(0, head.size(), head), 0) << err;
        EXPECT_NE(err.find("undeclaredName", head.size()), std::string::npos)
            << err;
        // Only the failing stage is reported; the good fragment shader adds no line.
        EXPECT_EQ(err.find("Fragment"), std::string::npos) << err;
        EXPECT_EQ(err.back(), '\n');
    }
    // Only the good program's names are left.
    EXPECT_EQ(liveShaderAndProgramNames(), 3);
    EXPECT_EQ(glIsProgram(good.getProgramId()), GL_TRUE);
}

TEST(ShaderProgram, BrokenFragmentAndGeometryShadersNameTheirStage) {
    plenx::test::GLContext context;
    const struct {
        const char *vs, *fs, *gs, *stage;
    } cases[] = {
        {GOOD_VS, BROKEN_VS, nullptr, "Fragment shader not compiled.\n"},
        {GOOD_VS, GOOD_FS, BROKEN_VS, "Geometry shader not compiled.\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        pn_err code = PN_SUCCESS;
        try {
            // The destructor never runs after a failed constructor, so anything left behind would
            // come from the build itself.
            ShaderProgram broken(c.vs, c.fs, c.gs);
        } catch (const PnError& e) {
            code = e.getError();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, PN_ERR_OPENGL) << c.stage;
        // rfind at position 0 matches only at the start, so this checks that the log opens with
        // the stage's line.
        EXPECT_EQ(err.rfind(c.stage, 0), 0u) << err;
        // The count stays 0 after every case, so each failed build cleaned up everything it made.
        EXPECT_EQ(liveShaderAndProgramNames(), 0) << c.stage;
    }
}

// UNLINKABLE_FS compiles but declares shade without defining it, so only linking fails. The error
// then comes from attachAndLinkProgram, not loadShaders.
TEST(ShaderProgram, ProgramThatDoesNotLinkIsReportedAndLeavesNothing) {
    plenx::test::GLContext context;
    testing::internal::CaptureStderr();
    try {
        ShaderProgram unlinkable(GOOD_VS, UNLINKABLE_FS);
        testing::internal::GetCapturedStderr();
        FAIL() << "a program with an undefined function linked";
    } catch (const PnError& e) {
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(e.getError(), PN_ERR_OPENGL);
        EXPECT_STREQ(e.what(), "OpenGL Program Compilation Failed");
        EXPECT_EQ(e.getFunctionName(), "void attachAndLinkProgram(GLuint, Shaders)");
        const std::string head = "Program did not link.\nInfoLog:\n";
        EXPECT_EQ(err.compare(0, head.size(), head), 0) << err;
        // Past the header, the driver's own link log must add at least two characters.
        EXPECT_GT(err.size(), head.size() + 1) << err;
    }
    EXPECT_EQ(liveShaderAndProgramNames(), 0);
}

TEST(GLErrorCheck, PendingErrorBecomesOpenGLError) {
    plenx::test::GLContext context;
    ASSERT_EQ(glGetError(), GL_NO_ERROR);
    // Nothing pending: no effect.
    EXPECT_NO_THROW(commonErrorCheck("quiet", "src/backend/x.cpp", 10));

    // glEnable rejects the value and leaves GL_INVALID_ENUM pending for the checks below.
    glEnable(static_cast<GLenum>(0x7fff));  // not a capability
    // The checkpoint of the backend's steps reads nothing.
    EXPECT_NO_THROW(CheckGL("Begin step"));
    try {
        // The pending error is read here and thrown with the given file, line and message in the
        // text, and the error code spelled out by name.
        commonErrorCheck("End step", "src/backend/x.cpp", 12);
        FAIL() << "the pending error was not reported";
    } catch (const PnError& e) {
        EXPECT_EQ(e.getError(), PN_ERR_OPENGL);
        EXPECT_STREQ(e.what(),
                     "GL Error at: src/backend/x.cpp:12 Message: End step "
                     "Error Code: GL_INVALID_ENUM\n");
        EXPECT_EQ(e.getFunctionName(),
                  "void commonErrorCheck(const char *, const char *, int)");
        // The file name reported is where the throw happens, not the file passed in.
        EXPECT_EQ(e.getFileName(), "src/backend/opengl/err_opengl.cpp");
    }
    // The flag was read once and is clear now.
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// With no context selected on this thread, both commonErrorCheck and loadShaders throw
// std::out_of_range.
TEST(GLErrorCheck, WithoutAContextReportsUnknownError) {
    // No context selected on this thread: no OpenGL call, an error other
    // than the library's own classes.
    EXPECT_THROW(commonErrorCheck("m", "f", 1), std::out_of_range);
    EXPECT_THROW(loadShaders(GOOD_VS, GOOD_FS, nullptr), std::out_of_range);
}

// Window pixels map to [-1, 1] with y up. In a 200 x 150 window, (150, 37.5) becomes (0.5, 0.5)
// with z = sqrt(1 - 0.25 - 0.25). Points outside the unit circle are scaled to unit length with z
// = 0: (0, 0) becomes (-1, 1), then (-r, r, 0).
TEST(Trackball, PointsOnTheBall) {
    const float r = std::sqrt(0.5f);
    const struct {
        float x, y;
        glm::vec3 point;
    } cases[] = {
        {100.f, 75.f, {0.f, 0.f, 1.f}},       // centre of a 200 x 150 window
        {150.f, 37.5f, {0.5f, 0.5f, r}},      // upper right: y up
        {50.f, 112.5f, {-0.5f, -0.5f, r}},    // lower left
        {200.f, 75.f, {1.f, 0.f, 0.f}},       // on the rim
        {0.f, 0.f, {-r, r, 0.f}},             // outside: pulled onto the rim
        {400.f, 75.f, {1.f, 0.f, 0.f}},
    };
    for (const auto& c : cases) {
        const glm::vec3 p = trackballPoint(c.x, c.y, 200.f, 150.f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], c.point[i], 1e-6f) << c.x << "," << c.y << " [" << i << "]";
    }
}

// The turn is by the angle between p1 and p2 about their cross product. Here z crossed with a
// point tilted 0.1 toward x points along y, so the result is a 0.1 radian turn about y.
TEST(Trackball, RotationTurnsByTheAngleInRadians) {
    const glm::mat4 I(1.0f);
    const glm::vec3 p1(0.f, 0.f, 1.f);
    const float angle = 0.1f;
    const glm::vec3 p2(std::sin(angle), 0.f, std::cos(angle));
    const glm::mat4 r = trackballRotation(p1, p2, I);
    const glm::mat4 expected = glm::rotate(I, angle, glm::vec3(0.f, 1.f, 0.f));
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(r[c][k], expected[c][k], 1e-5f);
    // It carries p1 onto p2.
    const glm::vec3 moved = glm::vec3(r * glm::vec4(p1, 0.f));
    EXPECT_NEAR(glm::distance(moved, p2), 0.f, 1e-5f);

    // The axis is taken back through the view: with the view turned a
    // quarter about z, the y axis of the drag becomes the model's x axis.
    const glm::mat4 view = glm::rotate(I, glm::half_pi<float>(), {0.f, 0.f, 1.f});
    // The drag axis y is mapped back through the view. The view's quarter turn about z carries
    // model x onto view y, so the model turns about x.
    const glm::mat4 rv = trackballRotation(p1, p2, view);
    const glm::mat4 aboutX = glm::rotate(I, angle, glm::vec3(1.f, 0.f, 0.f));
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(rv[c][k], aboutX[c][k], 1e-5f);
}

// Each degenerate case must give exactly identity, never a partial or NaN matrix: equal points, a
// dot rounding above 1, opposite rim points with a zero cross product, a view that cannot be
// inverted, and NaN input.
TEST(Trackball, DegenerateDragsTurnNothing) {
    const glm::mat4 I(1.0f);
    const glm::vec3 unit = glm::normalize(glm::vec3(0.3f, 0.4f, 0.5f));
    // Slightly longer than 1: its dot with itself rounds above 1.
    const glm::vec3 long1 = glm::vec3(0.57735032f, 0.57735032f, 0.57735032f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        glm::vec3 p1, p2;
        glm::mat4 view;
    } cases[] = {
        {"same point", unit, unit, I},
        {"dot above one", long1, long1, I},
        {"opposite rim points", {1.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}, I},
        {"same rim point", {0.f, 1.f, 0.f}, {0.f, 1.f, 0.f}, I},
        {"singular view", {0.f, 0.f, 1.f}, {0.1f, 0.f, 0.995f}, glm::mat4(0.f)},
        {"not a number", {nan, nan, nan}, {0.f, 0.f, 1.f}, I},
    };
    for (const auto& c : cases) {
        const glm::mat4 r = trackballRotation(c.p1, c.p2, c.view);
        EXPECT_EQ(r, I) << c.name;
    }
}
