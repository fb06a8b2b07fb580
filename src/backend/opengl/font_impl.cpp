#include <backend/opengl/font_impl.hpp>

#include <backend/err_common.hpp>
#include <backend/opengl/err_opengl.hpp>
#include <backend/opengl/font_atlas_impl.hpp>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <mutex>

#include <sys/stat.h>

namespace plenx {
namespace opengl {

namespace glsl {

const char* const font_vs = R"(#version 330
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inCoord;

uniform mat4 projectionMatrix;

out vec2 texCoord;

void main() {
    texCoord = inCoord;
    gl_Position = projectionMatrix * vec4(inPosition, 0.0, 1.0);
}
)";

// The atlas holds glyph coverage in its one channel: the text takes the
// colour given and the coverage as opacity.
const char* const font_fs = R"(#version 330
uniform sampler2D tex;
uniform vec4 textColor;

in vec2 texCoord;
out vec4 outputColor;

void main() {
    outputColor = vec4(textColor.rgb, textColor.a * texture(tex, texCoord).r);
}
)";

}  // namespace glsl

namespace {

constexpr size_t ATLAS_SIZE = 1024;
constexpr size_t MIN_FONT_SIZE = 8;
constexpr size_t MAX_FONT_SIZE = 36;
constexpr size_t SIZE_COUNT = MAX_FONT_SIZE - MIN_FONT_SIZE + 1;
constexpr int FIRST_CHAR = 32;
constexpr int LAST_CHAR = 126;
constexpr size_t CHAR_COUNT = LAST_CHAR - FIRST_CHAR + 1;
// A glyph is drawn as two triangles of (x, y, s, t) vertices.
constexpr size_t FLOATS_PER_VERTEX = 4;
constexpr size_t VERTICES_PER_GLYPH = 6;
constexpr size_t FLOATS_PER_GLYPH = FLOATS_PER_VERTEX * VERTICES_PER_GLYPH;
// Room of a new font's text buffer: a few tick labels' worth of glyphs.
constexpr size_t INITIAL_TEXT_GLYPHS = 64;

const char* const LOAD_GLYPHS_FN =
    "void plenx::opengl::font_impl::loadAtlasWithGlyphs(const size_t)";
const char* const LOAD_SYSTEM_FONT_FN =
    "void plenx::opengl::font_impl::loadSystemFont(const char *const)";

// FreeType opens the file itself, and would wait there for a writer of a
// pipe: only a regular file is handed to it.
bool isRegularFile(const std::string& file) {
    struct stat info;
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

struct FreeTypeGlyph {
    FT_Glyph glyph = nullptr;
    FreeTypeGlyph() = default;
    FreeTypeGlyph(const FreeTypeGlyph&) = delete;
    FreeTypeGlyph& operator=(const FreeTypeGlyph&) = delete;
    ~FreeTypeGlyph() {
        if (glyph) FT_Done_Glyph(glyph);
    }
};

// The size every face rasterises when it is made: the library's own texts
// are drawn at it.
constexpr size_t EAGER_FONT_SIZE = 16;

// The glyph list of the size nearest to fontSize.
size_t sizeIndex(const size_t fontSize) {
    if (fontSize < MIN_FONT_SIZE) return 0;
    if (fontSize > MAX_FONT_SIZE) return SIZE_COUNT - 1;
    return fontSize - MIN_FONT_SIZE;
}

// Fontconfig's configuration, loaded on the first look-up and kept: loading
// it reads every configuration file and font cache, which takes longer
// than the look-up itself. It is loaded again when it is out of date (a
// configuration file or font directory changed since) or when the
// environment that chooses it changed.
class FontConfiguration {
  public:
    FontConfiguration(const FontConfiguration&) = delete;
    FontConfiguration& operator=(const FontConfiguration&) = delete;

    static FontConfiguration& instance() {
        static FontConfiguration configuration;
        return configuration;
    }

    /// The file fontconfig matches to the pattern of `name`; empty when
    /// nothing matches. PnError 6001 when fontconfig fails.
    std::string fileFor(const char* const name) {
        std::lock_guard<std::mutex> lock(mutex);
        const std::string now = environment();
        if (config && (now != loadedUnder || !FcConfigUptoDate(config))) {
            FcConfigDestroy(config);
            config = nullptr;
        }
        if (!config) {
            config = FcInitLoadConfigAndFonts();
            if (!config) {
                PN_THROW(LOAD_SYSTEM_FONT_FN, "Fontconfig init failed",
                         PN_ERR_FONT_CONFIG);
            }
            loadedUnder = now;
        }
        FcPattern* pattern =
            name ? FcNameParse(reinterpret_cast<const FcChar8*>(name))
                 : nullptr;
        if (!pattern) {
            PN_THROW(LOAD_SYSTEM_FONT_FN, "Fontconfig name parse failed",
                     PN_ERR_FONT_CONFIG);
        }
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);

        std::string path;
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        if (match) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) ==
                    FcResultMatch &&
                file) {
                path = reinterpret_cast<const char*>(file);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        return path;
    }

  private:
    FontConfiguration() = default;
    ~FontConfiguration() {
        if (config) FcConfigDestroy(config);
    }

    // The variables that choose the configuration files, the user's
    // configuration and font directories, and the caches.
    static std::string environment() {
        static const char* const names[] = {
            "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT",
            "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
        std::string values;
        for (const char* const variable : names) {
            const char* const value = std::getenv(variable);
            values += value ? "=" + std::string(value) : std::string("-");
            values += '\0';
        }
        return values;
    }

    std::mutex mutex;
    FcConfig* config = nullptr;
    std::string loadedUnder;
};

// Points the bound vertex array object at a buffer of glyph quads: (x, y)
// at location 0, (s, t) at location 1.
void textAttributes(const GLuint buffer) {
    constexpr GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

// The FreeType library and the face of the file, kept open for the sizes
// still to be rasterised; used with the face's mutex held.
struct FontFace::FreeType {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeType() = default;
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;
    ~FreeType() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FontFace::FontFace(const std::string& file)
    : file(file),
      // Every face gets an atlas of its own, so glyphs of different files
      // never compete for room.
      atlas(std::make_unique<FontAtlas>(ATLAS_SIZE, ATLAS_SIZE, 1)),
      freeType(std::make_unique<FreeType>()),
      glyphLists(SIZE_COUNT),
      lineHeights(SIZE_COUNT, 0.f),
      rasterised(SIZE_COUNT, false),
      dirtyFrom(ATLAS_SIZE) {
    FreeType& ft = *freeType;
    if (FT_Init_FreeType(&ft.library)) {
        ft.library = nullptr;
        PN_THROW(LOAD_GLYPHS_FN, "Freetype Initialization failed",
                 PN_ERR_FREETYPE);
    }
    if (!isRegularFile(file) ||
        FT_New_Face(ft.library, file.c_str(), 0, &ft.face)) {
        ft.face = nullptr;
        PN_THROW(LOAD_GLYPHS_FN, "Freetype face initilization",
                 PN_ERR_FREETYPE);
    }
    if (FT_Select_Charmap(ft.face, FT_ENCODING_UNICODE)) {
        PN_THROW(LOAD_GLYPHS_FN, "Freetype charmap set failed",
                 PN_ERR_FREETYPE);
    }
    // A file whose glyphs do not rasterise fails here, at its load.
    const size_t eager = sizeIndex(EAGER_FONT_SIZE);
    rasterised[eager] = true;
    rasterise(eager);
    atlas->upload();
    dirtyFrom = ATLAS_SIZE;
    dirtyTo = 0;
}

// The atlas texture goes in its share group (see context.hpp).
FontFace::~FontFace() = default;

const GlyphList& FontFace::glyphs(const size_t index) const {
    std::lock_guard<std::mutex> lock(mutex);
    if (!rasterised[index]) {
        rasterised[index] = true;
        try {
            rasterise(index);
        } catch (const PnError&) {
            // The face opened and rasterised size 16: what fails at another
            // size is left out, as glyphs the atlas has no room for are.
            glyphLists[index].resize(CHAR_COUNT);
        }
    }
    return glyphLists[index];
}

float FontFace::lineHeight(const size_t index) const {
    glyphs(index);
    std::lock_guard<std::mutex> lock(mutex);
    return lineHeights[index];
}

void FontFace::updateTexture() const {
    std::lock_guard<std::mutex> lock(mutex);
    if (dirtyFrom >= dirtyTo) return;
    atlas->uploadRows(dirtyFrom, dirtyTo - dirtyFrom);
    dirtyFrom = ATLAS_SIZE;
    dirtyTo = 0;
    // The other contexts of the group see the new glyphs once these
    // commands have reached the driver.
    glFlush();
}

void FontFace::rasterise(const size_t index) const {
    FT_Face face = freeType->face;
    if (FT_Set_Pixel_Sizes(face, 0,
                           static_cast<FT_UInt>(MIN_FONT_SIZE + index))) {
        PN_THROW(LOAD_GLYPHS_FN, "Freetype char size set failed",
                 PN_ERR_FREETYPE);
    }

    lineHeights[index] = static_cast<float>(face->size->metrics.height >> 6);
    const float atlasWidth = static_cast<float>(atlas->width());
    const float atlasHeight = static_cast<float>(atlas->height());
    GlyphList& list = glyphLists[index];
    list.clear();
    list.reserve(CHAR_COUNT);
    for (int code = FIRST_CHAR; code <= LAST_CHAR; ++code) {
        // A character the face lacks gets index 0, its missing-glyph shape.
        const FT_UInt glyphIndex =
            FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
        if (FT_Load_Glyph(face, glyphIndex,
                          FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT)) {
            PN_THROW(LOAD_GLYPHS_FN, "FT_Load_Glyph failed", PN_ERR_FREETYPE);
        }
        FreeTypeGlyph copy;
        if (FT_Get_Glyph(face->glyph, &copy.glyph)) {
            copy.glyph = nullptr;
            PN_THROW(LOAD_GLYPHS_FN, "FT_Get_Glyph", PN_ERR_FREETYPE);
        }
        if (FT_Glyph_To_Bitmap(&copy.glyph, FT_RENDER_MODE_NORMAL, nullptr,
                               1)) {
            PN_THROW(LOAD_GLYPHS_FN, "FT_Glyph_To_Bitmap", PN_ERR_FREETYPE);
        }
        const FT_Bitmap& bitmap =
            reinterpret_cast<FT_BitmapGlyph>(copy.glyph)->bitmap;

        // One pixel more each way keeps neighbouring glyphs apart.
        const glm::vec4 region = atlas->getRegion(bitmap.width + 1,
                                                  bitmap.rows + 1);
        if (region.x < 0.f || region.y < 0.f) {
            std::cerr << "Texture atlas is full" << std::endl;
            list.emplace_back();
            continue;
        }
        const size_t x = static_cast<size_t>(region.x);
        const size_t y = static_cast<size_t>(region.y);
        atlas->setRegion(x, y, bitmap.width, bitmap.rows, bitmap.buffer,
                         static_cast<size_t>(bitmap.pitch < 0 ? -bitmap.pitch
                                                              : bitmap.pitch));
        dirtyFrom = std::min(dirtyFrom, y);
        dirtyTo = std::max(dirtyTo, y + bitmap.rows);

        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        auto glyph = std::make_unique<Glyph>();
        glyph->width = bitmap.width;
        glyph->height = bitmap.rows;
        glyph->bearingX = static_cast<int>(metrics.horiBearingX >> 6);
        glyph->bearingY = static_cast<int>(metrics.horiBearingY >> 6);
        glyph->advanceX = static_cast<float>(face->glyph->advance.x >> 6);
        glyph->descent =
            static_cast<float>((metrics.height - metrics.horiBearingY) >> 6);
        glyph->s0 = static_cast<float>(x) / atlasWidth;
        glyph->t0 = static_cast<float>(y) / atlasHeight;
        glyph->s1 = static_cast<float>(x + bitmap.width) / atlasWidth;
        glyph->t1 = static_cast<float>(y + bitmap.rows) / atlasHeight;
        list.push_back(std::move(glyph));
    }
}

font_impl::font_impl() {
    requireContext();
    // One text program serves every font of the share group.
    const std::shared_ptr<ShareGroup>& group = currentContext().group;
    if (group) {
        std::lock_guard<std::mutex> lock(group->fontMutex);
        program = group->fontProgram.lock();
        if (!program) {
            program = std::make_shared<const ShaderProgram>(glsl::font_vs,
                                                            glsl::font_fs);
            group->fontProgram = program;
        }
    } else {
        program = std::make_shared<const ShaderProgram>(glsl::font_vs,
                                                        glsl::font_fs);
    }
    projectionMatrixLoc = program->getUniformLocation("projectionMatrix");
    texLoc = program->getUniformLocation("tex");
    textColorLoc = program->getUniformLocation("textColor");
    // The buffer keeps its name for the font's life, so the vertex array
    // objects pointing at it stay valid however often it grows.
    textBufferBytes = INITIAL_TEXT_GLYPHS * FLOATS_PER_GLYPH * sizeof(float);
    textBuffer = createBuffer(GL_ARRAY_BUFFER, textBufferBytes, GL_STREAM_DRAW);
}

// The vertex array objects go each in its own window's context, buffers,
// texture and program in their share group (see context.hpp).
font_impl::~font_impl() = default;

bool font_impl::isLoaded() const { return face != nullptr; }

void font_impl::loadFont(const char* const file) {
    CheckGL("Begin font_impl::loadFont");
    const std::string path = file ? file : "";
    if (face && path == face->file) return;
    requireContext();
    // The loaded face stays in use until the new one is complete.
    face = faceOf(path);
    queuedVertices = 0;  // laid out with the glyphs of the old face
    CheckGL("End font_impl::loadFont");
}

std::shared_ptr<const FontFace> font_impl::faceOf(const std::string& file) {
    const std::shared_ptr<ShareGroup>& group = currentContext().group;
    if (group) {
        std::lock_guard<std::mutex> lock(group->fontMutex);
        auto known = group->fontFaces.find(file);
        if (known != group->fontFaces.end()) {
            if (auto shared = known->second.lock()) return shared;
        }
    }

    auto made = std::make_shared<const FontFace>(file);

    if (group) {
        std::lock_guard<std::mutex> lock(group->fontMutex);
        // Faces that no font holds any more are forgotten on the way.
        for (auto it = group->fontFaces.begin();
             it != group->fontFaces.end();) {
            it = it->second.expired() ? group->fontFaces.erase(it)
                                      : std::next(it);
        }
        group->fontFaces[file] = made;
    }
    return made;
}

void font_impl::loadSystemFont(const char* const name) {
    // Without a match or a file value the path stays empty, and the load
    // fails to open it.
    const std::string path = FontConfiguration::instance().fileFor(name);
    loadFont(path.c_str());

}

void font_impl::setOthro2D(int width, int height) {
    orthoWidth = width;
    orthoHeight = height;
    projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f,
                            static_cast<float>(height), -1.0f, 1.0f);
}

float font_impl::textWidth(const std::string& text, size_t fontSize) const {
    if (!face) return 0.f;
    const GlyphList& glyphs = face->glyphs(sizeIndex(fontSize));
    float width = 0.f;
    for (const char c : text) {
        const int code = static_cast<signed char>(c);
        if (code < FIRST_CHAR || code > LAST_CHAR) continue;
        if (const Glyph* glyph =
                glyphs[static_cast<size_t>(code - FIRST_CHAR)].get())
            width += glyph->advanceX;
    }
    return width;
}

float font_impl::lineHeight(size_t fontSize) const {
    return face ? face->lineHeight(sizeIndex(fontSize)) : 0.f;
}

font_impl::InkBox font_impl::inkBox(const std::string& text, size_t fontSize,
                                    bool isVertical) const {
    InkBox box;
    if (!face) return box;
    const GlyphList& glyphs = face->glyphs(sizeIndex(fontSize));
    // The quads of layOut() with the pen at the origin.
    bool inked = false;
    float pen = 0.f;
    for (const char c : text) {
        const int code = static_cast<signed char>(c);
        if (code < FIRST_CHAR || code > LAST_CHAR) continue;
        const Glyph* glyph =
            glyphs[static_cast<size_t>(code - FIRST_CHAR)].get();
        if (!glyph) continue;
        const float width = static_cast<float>(glyph->width);
        const float height = static_cast<float>(glyph->height);
        const float start =
            isVertical ? pen : pen + static_cast<float>(glyph->bearingX);
        if (width > 0.f && height > 0.f) {
            // Along the baseline from start to start + width; across it
            // from -descent to height - descent, which a quarter turn left
            // puts right to left.
            const float along[2] = {start, start + width};
            const float across[2] = {-glyph->descent, height - glyph->descent};
            const InkBox quad =
                isVertical ? InkBox{-across[1], -across[0], along[0], along[1]}
                           : InkBox{along[0], along[1], across[0], across[1]};
            if (!inked) box = quad;
            box.left = std::min(box.left, quad.left);
            box.right = std::max(box.right, quad.right);
            box.bottom = std::min(box.bottom, quad.bottom);
            box.top = std::max(box.top, quad.top);
            inked = true;
        }
        pen += glyph->advanceX;
    }
    return box;
}

void font_impl::queue(const float pos[2], const char* text,
                      size_t fontSize, bool isVertical) {
    const size_t used =
        static_cast<size_t>(queuedVertices) * FLOATS_PER_VERTEX;
    const size_t now =
        layOut(textVertices, used, pos, text, fontSize, isVertical);
    queuedVertices = static_cast<GLsizei>(now / FLOATS_PER_VERTEX);
}

size_t font_impl::layOut(std::vector<float>& vertices, const size_t used,
                         const float pos[2], const char* text,
                         const size_t fontSize, const bool isVertical) const {
    if (!face) return used;
    const GlyphList& glyphs = face->glyphs(sizeIndex(fontSize));

    // At most one glyph per byte: room for all of them up front, so the
    // loop below only writes. The vector keeps its largest size.
    const size_t bytes = text ? std::strlen(text) : 0;
    if (vertices.size() < used + bytes * FLOATS_PER_GLYPH)
        vertices.resize(used + bytes * FLOATS_PER_GLYPH);

    float* const start = vertices.data() + used;
    float* out = start;
    float penX = pos[0];
    float penY = pos[1];
    for (const char* p = text; p && *p; ++p) {
        // Control characters, DEL and every byte from 128 up are skipped.
        const int code = static_cast<signed char>(*p);
        if (code < FIRST_CHAR || code > LAST_CHAR) continue;
        const Glyph* glyph =
            glyphs[static_cast<size_t>(code - FIRST_CHAR)].get();
        if (!glyph) continue;

        // The glyph's quad with the pen at the origin on the baseline, y up:
        // left, right, top and bottom edges.
        const float x0 = 0.f;
        const float x1 = static_cast<float>(glyph->width);
        const float y1 = static_cast<float>(glyph->height) - glyph->descent;
        const float y0 = -glyph->descent;
        // Corners in triangle order: top left, bottom left, top right, then
        // top right, bottom left, bottom right.
        const float corners[VERTICES_PER_GLYPH][FLOATS_PER_VERTEX] = {
            {x0, y1, glyph->s0, glyph->t0}, {x0, y0, glyph->s0, glyph->t1},
            {x1, y1, glyph->s1, glyph->t0}, {x1, y1, glyph->s1, glyph->t0},
            {x0, y0, glyph->s0, glyph->t1}, {x1, y0, glyph->s1, glyph->t1},
        };
        if (!isVertical) penX += static_cast<float>(glyph->bearingX);
        for (const auto& c : corners) {
            if (isVertical) {
                // A quarter turn left about the pen: the baseline runs up.
                *out++ = penX - c[1];
                *out++ = penY + c[0];
            } else {
                *out++ = penX + c[0];
                *out++ = penY + c[1];
            }
            *out++ = c[2];
            *out++ = c[3];
        }

        if (isVertical) {
            penY += glyph->advanceX;
        } else {
            penX += glyph->advanceX - static_cast<float>(glyph->bearingX);
        }
    }
    return used + static_cast<size_t>(out - start);
}

void font_impl::uploadText() {
    const size_t bytes =
        static_cast<size_t>(queuedVertices) * FLOATS_PER_VERTEX * sizeof(float);
    // The storage is orphaned first: the driver hands out fresh storage
    // instead of waiting for draws that still read the old one (software
    // rasterisers wait for the whole frame so far). The name stays, so the
    // vertex array objects stay valid; it grows to twice what is needed.
    if (bytes > textBufferBytes) textBufferBytes = 2 * bytes;
    glBindBuffer(GL_ARRAY_BUFFER, textBuffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textBufferBytes),
                 nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                    textVertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void font_impl::bindResources(int windowId) {
    vaoMap.bind(windowId, [this] { textAttributes(textBuffer.get()); });
}

void font_impl::render(int windowId, const float pos[2],
                       const float color[4], const char* text,
                       size_t fontSize, bool isVertical) {
    queue(pos, text, fontSize, isVertical);
    renderQueued(windowId, color);
}

namespace {

// What text is drawn with: over everything, writing no depth, blended.
// When the draw ends, also by an exception, the fixed state of the library's
// draws is set again: blending off, depth written and tested with GL_LESS.
struct TextState {
    TextState() {
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_ALWAYS);
        glEnable(GL_BLEND);
        blendOverOpaque();
    }
    ~TextState() {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }
    TextState(const TextState&) = delete;
    TextState& operator=(const TextState&) = delete;
};

}  // namespace

void font_impl::beginText(const glm::mat4& projection) const {
    program->bind();
    glUniformMatrix4fv(projectionMatrixLoc, 1, GL_FALSE,
                       glm::value_ptr(projection));
    face->updateTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, face->atlas->atlasTextureId());
    glUniform1i(texLoc, 0);
}

void font_impl::endText() const {
    glBindVertexArray(0);
    program->unbind();
}

void font_impl::renderQueued(int windowId, const float color[4]) {
    CheckGL("Begin font_impl::renderQueued");
    if (!face) return;
    requireContext();

    const TextState state;
    beginText(projection);
    glUniform4fv(textColorLoc, 1, color);
    bindResources(windowId);
    if (queuedVertices > 0) {
        uploadText();
        glDrawArrays(GL_TRIANGLES, 0, queuedVertices);
        queuedVertices = 0;
    }
    endText();
    CheckGL("End font_impl::renderQueued");
}

void font_impl::draw(int windowId, TextBlock& block, const int viewportWidth,
                     const int viewportHeight) {
    CheckGL("Begin font_impl::draw");
    if (!face) return;
    requireContext();

    block.upload();
    // Glyph quads have whole-pixel sizes. Started on whole pixels of an area
    // as large as the viewport, they cover every sample of a pixel or none,
    // and each pixel takes its fragment's colour whether the samples are
    // rasterised one by one or all at once: without multisampling the same
    // pixels cost less.
    const bool wholePixels = block.onWholePixels() &&
                             block.width == viewportWidth &&
                             block.height == viewportHeight;
    const CapabilityScope multisample(GL_MULTISAMPLE, !wholePixels);
    const TextState state;
    beginText(glm::ortho(0.0f, static_cast<float>(block.width), 0.0f,
                         static_cast<float>(block.height), -1.0f, 1.0f));
    block.bindResources(windowId);
    for (const TextBlock::Run& run : block.runs) {
        if (run.count == 0) continue;
        glUniform4fv(textColorLoc, 1, run.color);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    endText();
    CheckGL("End font_impl::draw");
}

// Text blocks ----------------------------------------------------------------

TextBlock::TextBlock() = default;

// The buffer goes in its share group (see context.hpp).
TextBlock::~TextBlock() = default;

void TextBlock::clear(const int w, const int h) {
    vertices.clear();
    runs.clear();
    runStart = 0;
    width = w;
    height = h;
    wholePixels = true;
    uploaded = false;
}

void TextBlock::add(const font_impl& font, const float pos[2],
                    const std::string& text, const size_t fontSize,
                    const bool isVertical) {
    wholePixels = wholePixels && pos[0] == std::floor(pos[0]) &&
                  pos[1] == std::floor(pos[1]);
    const size_t used = vertices.size();
    vertices.resize(
        font.layOut(vertices, used, pos, text.c_str(), fontSize, isVertical));
    uploaded = false;
}

void TextBlock::endRun() {
    const GLint end =
        static_cast<GLint>(vertices.size() / FLOATS_PER_VERTEX);
    Run run;
    run.first = runStart;
    run.count = end - runStart;
    runs.push_back(run);
    runStart = end;
}

void TextBlock::setColor(const size_t run, const float color[4]) {
    if (run < runs.size()) std::copy(color, color + 4, runs[run].color);
}

void TextBlock::upload() {
    if (uploaded) return;
    const size_t bytes = vertices.size() * sizeof(float);
    if (!buffer || bytes > bufferBytes) {
        // The name stays once made, so the vertex array objects pointing
        // at it stay valid however the block grows.
        bufferBytes = std::max(bytes, INITIAL_TEXT_GLYPHS * FLOATS_PER_GLYPH *
                                          sizeof(float));
        if (!buffer) {
            buffer = createBuffer(GL_ARRAY_BUFFER, bufferBytes,
                                  GL_STATIC_DRAW);
        } else {
            glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(bufferBytes), nullptr,
                         GL_STATIC_DRAW);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                    vertices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    uploaded = true;
    ++uploads;
}

void TextBlock::bindResources(const int windowId) {
    vaoMap.bind(windowId, [this] { textAttributes(buffer.get()); });
}

}  // namespace opengl
}  // namespace plenx
