// The built-in colour maps as the image shader sees them: uniform buffers of
// RGBA floats, read back from OpenGL and held against their defining rows.

#include <support/gl_context.hpp>

#include <backend/opengl/colormap_impl.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace plenx::opengl;

namespace {

// One expected colour: an entry index plus red, green and blue. Rows in a MapCase are fractions in
// 0..1, while rows passed to throughRows are in 255ths.
struct Row {
    int index;
    float r, g, b;
};

using Rule = glm::vec3 (*)(int);

// Expectations for one map: the buffer length in vec4 entries, a tolerance for each channel, and
// spot rows, a rule applied to every entry, or both. A null rule leaves only the rows checked.
struct MapCase {
    const char* name;
    pn_color_map map;
    GLuint length;
    float tolerance;
    std::vector<Row> rows;  // entries checked one by one
    Rule rule;              // or every entry by a rule
};

glm::vec3 grey(int i) {
    // Rounds to four decimals. Entry 1 gives 1/255 = 0.0039215…, which times 10000 is 39.2, rounds
    // to 39 and yields 0.0039. Entry 255 gives exactly 1.
    const float v = std::round(i / 255.0f * 10000.0f) / 10000.0f;
    return glm::vec3(v);
}

glm::vec3 rainbow(int i) {
    // The hue advances by a fixed step per entry and wraps at 360, and the sector h picks which
    // channel rises or falls. For entry 255: 350.1 + 321.096 = 671.196, which wraps to 311.196, so
    // h = 5.19 and the default branch gives (1, 0, 0.81), within 3.3/255 of the row value 0.8078.
    const float hue = std::fmod(350.1f + 1.2592f * static_cast<float>(i), 360.0f);
    const float h = hue / 60.0f;
    const float f = h - std::floor(h);
    switch (static_cast<int>(h) % 6) {
        case 0: return {1.f, f, 0.f};
        case 1: return {1.f - f, 1.f, 0.f};
        case 2: return {0.f, 1.f, f};
        case 3: return {0.f, 1.f - f, 1.f};
        case 4: return {f, 0.f, 1.f};
        default: return {1.f, 0.f, 1.f - f};
    }
}

// Linear interpolation between rows given in 255ths.
glm::vec3 throughRows(const std::vector<Row>& rows, float x) {
    // Scans consecutive pairs for the one whose index range holds x, so rows must be sorted by
    // index. At a shared endpoint the earlier pair wins, and both pairs give the same colour
    // there.
    for (size_t k = 0; k + 1 < rows.size(); ++k) {
        const Row& a = rows[k];
        const Row& b = rows[k + 1];
        if (x >= static_cast<float>(a.index) && x <= static_cast<float>(b.index)) {
            // t runs from 0 to 1 across the pair, and the mixed colour is divided by 255 to match
            // the buffer's floats.
            const float t = (x - a.index) / static_cast<float>(b.index - a.index);
            return glm::mix(glm::vec3(a.r, a.g, a.b), glm::vec3(b.r, b.g, b.b), t) /
                   255.0f;
        }
    }
    // An x outside the first and last row index records a non-fatal failure and returns black. The
    // entry then shows up as a mismatch instead of stopping the test.
    ADD_FAILURE() << "no row around " << x;
    return glm::vec3(0.f);
}

glm::vec3 red(int i) {
    // The rows span indices 0 to 253, the last entry of the 254-long red buffer.
    static const std::vector<Row> rows = {
        {0, 255, 255, 255},  {50, 252, 236, 159}, {101, 254, 176, 50},
        {152, 245, 106, 41}, {202, 211, 31, 40},  {253, 146, 21, 25}};
    return throughRows(rows, static_cast<float>(i));
}

glm::vec3 heat(int i) {
    const float x = static_cast<float>(i);
    // Red climbs linearly to 255 at entry 177 and is held there. Green stays 0 through entry 121
    // and blue through 191. At entry 255, g = 251·134/134 = 251 and b = 247·64/64 = 247, giving
    // the heat row's 0.9843 and 0.9686.
    const float r = std::min(255.f, 255.f * x / 177.f);
    const float g = i <= 121 ? 0.f : 251.f * (x - 121.f) / 134.f;
    const float b = i <= 191 ? 0.f : 247.f * (x - 191.f) / 64.f;
    return glm::vec3(r, g, b) / 255.0f;
}

glm::vec3 blue(int i) {
    static const std::vector<Row> blues = {
        {0, 247, 251, 255}, {1, 222, 235, 247}, {2, 198, 219, 239},
        {3, 158, 202, 225}, {4, 107, 174, 214}, {5, 66, 146, 198},
        {6, 33, 113, 181},  {7, 8, 81, 156},    {8, 8, 48, 107}};
    // The nine rows sit at indices 0..8, so entries are spread over that span. Entry 255 maps to x
    // = 8, row 8 itself, and entry 128 maps to 4.016, just past row 4.
    return throughRows(blues, static_cast<float>(i) / 255.0f * 8.0f);
}

// Just above half a step of the fourth decimal (0.5e-4). A value correctly rounded to four
// decimals passes, while one a whole step off fails.
const float kFourDecimals = 0.51e-4f;

const std::vector<MapCase>& cases() {
    // Function-local static, built on the first call and shared by every later call and test.
    static const std::vector<MapCase> all = {
        {"default", PN_CMAP_DEFAULT, 256, kFourDecimals, {}, grey},
        {"spectrum", PN_CMAP_SPECTRUM, 256, kFourDecimals,
         {{0, 0.0113f, 0.f, 0.0804f}, {24, 0.2319f, 0.f, 0.8151f},
          {40, 0.f, 0.f, 0.7992f}, {56, 0.f, 0.4131f, 0.4686f},
          {72, 0.f, 0.6663f, 0.0002f}, {88, 0.f, 0.7669f, 0.f},
          {104, 0.6437f, 0.6646f, 0.f}, {116, 0.9345f, 0.4489f, 0.f},
          {124, 0.9992f, 0.2226f, 0.f}, {128, 0.9898f, 0.f, 0.f},
          {144, 0.7336f, 0.f, 0.f}, {160, 0.3836f, 0.f, 0.f},
          {192, 0.0306f, 0.f, 0.f}, {224, 0.0006f, 0.f, 0.f},
          {255, 0.000024f, 0.f, 0.f}},
         nullptr},
        {"rainbow", PN_CMAP_RAINBOW, 256, 3.3f / 255.f,
         {{255, 1.f, 0.f, 0.8078f}}, rainbow},
        {"red", PN_CMAP_RED, 254, 4.f / 255.f, {}, red},
        {"mood", PN_CMAP_MOOD, 256, kFourDecimals,
         {{0, 0.5151f, 0.0482f, 0.6697f}, {32, 0.4934f, 0.2788f, 0.9127f},
          {64, 0.3994f, 0.4577f, 0.9829f}, {96, 0.2989f, 0.6156f, 0.8577f},
          {128, 0.2310f, 0.7391f, 0.6732f}, {160, 0.2981f, 0.8283f, 0.4602f},
          {192, 0.3816f, 0.8980f, 0.2931f}, {224, 0.6238f, 0.9255f, 0.3322f},
          {255, 0.8000f, 0.9255f, 0.3529f}},
         nullptr},
        {"heat", PN_CMAP_HEAT, 256, 2.5f / 255.f,
         {{0, 0.f, 0.f, 0.f}, {255, 1.f, 0.9843f, 0.9686f}}, heat},
        {"blue", PN_CMAP_BLUE, 256, 1e-4f, {}, blue},
        {"inferno", PN_CMAP_INFERNO, 256, 1e-6f,
         {{0, 0.001462f, 0.000466f, 0.013866f},
          {255, 0.988362f, 0.998364f, 0.644924f}},
         nullptr},
        {"magma", PN_CMAP_MAGMA, 256, 1e-6f,
         {{0, 0.001462f, 0.000466f, 0.013866f},
          {255, 0.987053f, 0.991438f, 0.749504f}},
         nullptr},
        {"plasma", PN_CMAP_PLASMA, 256, 1e-6f,
         {{0, 0.050383f, 0.029803f, 0.527975f},
          {255, 0.940015f, 0.975158f, 0.131326f}},
         nullptr},
        {"viridis", PN_CMAP_VIRIDIS, 256, 1e-6f,
         {{0, 0.267004f, 0.004874f, 0.329415f},
          {255, 0.993248f, 0.906157f, 0.143936f}},
         nullptr},
    };
    return all;
}

// Sizes the vector from the buffer's actual byte count, at 16 bytes per vec4, and passes that
// count out through bytes so the caller can check it. The uniform binding is reset to 0
// afterwards.
std::vector<glm::vec4> readBack(GLuint buffer, GLint& bytes) {
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<glm::vec4> entries(static_cast<size_t>(bytes) / sizeof(glm::vec4));
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, bytes, entries.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return entries;
}

void expectNear(const glm::vec4& got, const glm::vec3& want, float tolerance,
                int index) {
    EXPECT_NEAR(got.r, want.r, tolerance) << "entry " << index;
    EXPECT_NEAR(got.g, want.g, tolerance) << "entry " << index;
    EXPECT_NEAR(got.b, want.b, tolerance) << "entry " << index;
}

}  // namespace

TEST(ColorMaps, BuffersHoldEveryMapWithItsRows) {
    plenx::test::GLContext context;
    colormap_impl maps;
    for (const MapCase& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maps.cmapLength(c.map), c.length);
        GLint bytes = 0;
        const std::vector<glm::vec4> entries =
            readBack(maps.cmapUniformBufferId(c.map), bytes);
        // Checked with ASSERT before any indexing, because rows index entries directly. A failure
        // returns from the whole test, so later maps go unchecked.
        ASSERT_EQ(bytes, static_cast<GLint>(c.length * 16));
        ASSERT_EQ(entries.size(), c.length);

        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const glm::vec4& e = entries[static_cast<size_t>(i)];
            // Every map, with or without a rule, must have alpha exactly 1 and each colour channel
            // within 0..1.
            ASSERT_EQ(e.a, 1.0f) << "entry " << i;
            for (int k = 0; k < 3; ++k) {
                ASSERT_GE(e[k], 0.0f) << "entry " << i;
                ASSERT_LE(e[k], 1.0f) << "entry " << i;
            }
            if (c.rule) expectNear(e, c.rule(i), c.tolerance, i);
        }
        for (const Row& row : c.rows) {
            expectNear(entries[static_cast<size_t>(row.index)],
                       glm::vec3(row.r, row.g, row.b), c.tolerance, row.index);
        }
    }
    // Catches a GL error left by creating any of the buffers or reading them back.
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

// Each channel of the red map, multiplied by 255, must lie within 1e-3 of an integer, so the map
// is stored as whole 255ths.
TEST(ColorMaps, RedMapHoldsWhole255ths) {
    plenx::test::GLContext context;
    colormap_impl maps;
    GLint bytes = 0;
    for (const glm::vec4& e : readBack(maps.cmapUniformBufferId(PN_CMAP_RED), bytes)) {
        for (int k = 0; k < 3; ++k) {
            const float steps = e[k] * 255.0f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3f);
        }
    }
}

// Values 0 to 10 each select their own buffer. The values 11, -1 and 1000 lie outside that range
// and must give slot 0's buffer and its length of 256. Slot 3 must report length 254.
TEST(ColorMaps, SelectionFallsBackToDefault) {
    plenx::test::GLContext context;
    colormap_impl maps;
    const GLuint fallback = maps.cmapUniformBufferId(PN_CMAP_DEFAULT);
    const struct {
        int value;
        int slot;
        GLuint length;
    } selections[] = {{0, 0, 256},  {11, 0, 256}, {-1, 0, 256}, {1000, 0, 256},
                      {3, 3, 254},  {1, 1, 256},  {10, 10, 256}};
    std::vector<GLuint> names;
    // The names are gathered through the same lookup first, so the checks compare lookups against
    // each other instead of against fixed ids.
    for (int slot = 0; slot <= 10; ++slot) {
        names.push_back(maps.cmapUniformBufferId(static_cast<pn_color_map>(slot)));
    }
    for (const auto& s : selections) {
        SCOPED_TRACE(s.value);
        const pn_color_map value = static_cast<pn_color_map>(s.value);
        EXPECT_EQ(maps.cmapUniformBufferId(value),
                  names[static_cast<size_t>(s.slot)]);
        EXPECT_EQ(maps.cmapLength(value), s.length);
    }
    // Eleven distinct buffers.
    for (size_t a = 0; a < names.size(); ++a) {
        // Each name must still be a live buffer object in the current context.
        EXPECT_TRUE(glIsBuffer(names[a]) == GL_TRUE);
        for (size_t b = a + 1; b < names.size(); ++b) EXPECT_NE(names[a], names[b]);
    }
    EXPECT_EQ(fallback, names[0]);
}

// All eleven names are read inside the scope. Once colormap_impl is destroyed, none of them may
// still be a buffer, while the context itself stays alive to answer glIsBuffer.
TEST(ColorMaps, DestructionDeletesTheBuffers) {
    plenx::test::GLContext context;
    std::vector<GLuint> names;
    {
        colormap_impl maps;
        for (int slot = 0; slot <= 10; ++slot) {
            names.push_back(maps.cmapUniformBufferId(static_cast<pn_color_map>(slot)));
        }
    }
    for (GLuint name : names) EXPECT_FALSE(glIsBuffer(name) == GL_TRUE) << name;
}
