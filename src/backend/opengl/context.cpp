#include <backend/opengl/context.hpp>

#include <backend/err_common.hpp>
#include <backend/thread_kept.hpp>
#include <backend/opengl/glfw/window.hpp>

#include <glbinding/AbstractFunction.h>
#include <glbinding/Binding.h>

#include <atomic>
#include <iterator>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace plenx {
namespace opengl {

namespace {

void releaseAtThreadEnd(CurrentContext& ended);

// The record of each thread. Objects with static storage may be released
// after main returns, from the exit handlers: the main thread's record must
// still be there then, so it is never destroyed. A thread that ends releases
// what its record holds.
CurrentContext& record() {
    return ThreadKept<CurrentContext, releaseAtThreadEnd>::get();
}

struct PendingDelete {
    GLKind kind;
    GLuint name;
};

// Names whose deletion waits for their context, keyed by window id (vertex
// array objects) or by share-group id (everything else).
struct Registry {
    std::mutex mutex;
    std::set<int> liveWindows;
    std::map<int, std::vector<GLuint>> vaos;
    std::map<int, std::vector<PendingDelete>> shared;
};

// Never destroyed: windows and GL objects released after main returns
// still find it.
Registry& registry() {
    static Registry& instance = *new Registry();
    return instance;
}

void deleteNow(GLKind kind, GLuint name) {
    switch (kind) {
        case GLKind::Buffer: glDeleteBuffers(1, &name); break;
        case GLKind::Texture: glDeleteTextures(1, &name); break;
        case GLKind::Program: glDeleteProgram(name); break;
        case GLKind::Shader: glDeleteShader(name); break;
        case GLKind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
        case GLKind::VertexArray: glDeleteVertexArrays(1, &name); break;
    }
}

}  // namespace

ShareGroup::ShareGroup() : id([] {
    static std::atomic<int> next{0};
    return next++;
}()) {}

ShareGroup::~ShareGroup() {
    // Deletions still waiting for this group go with its contexts.
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.shared.erase(id);
}

namespace {

// Destroys the toolkit window kept for the threads that had the context of
// `life` selected, unless another side of the hand-over did already.
void destroyKeptWindow(const Liveness& life) {
    if (GLFWwindow* kept = life->orphan.exchange(nullptr))
        wtk::destroyDetachedWindow(kept);
}

// This thread no longer has the context of `life` selected (its toolkit
// has switched away already). The last thread to leave a destroyed
// window's context destroys the toolkit window kept for it.
void leave(const Liveness& life) {
    if (!life) return;
    if (life->selectors.fetch_sub(1) == 1 && !life->alive.load())
        destroyKeptWindow(life);
}

// A thread ends: it no longer has any context selected. The context still
// current on it is released first, while its window exists, unless another
// thread has it selected too: that one may be drawing with it now, and the
// driver takes the window's framebuffer from a context released on any of
// its threads.
void releaseAtThreadEnd(CurrentContext& ended) {
    const Liveness left = std::move(ended.alive);
    wtk::releaseContextAtThreadEnd(!left || left->selectors.load() == 1);
    leave(left);
}

}  // namespace

const CurrentContext& currentContext() {
    // A window destroyed on another thread took its context along: this
    // thread must not touch it again. The record itself is kept until the
    // thread selects another context. (Never destroyed, like the records.)
    static const CurrentContext& none = *new CurrentContext();
    return selectedWindowGone() ? none : record();
}

bool selectedWindowGone() {
    const CurrentContext& current = record();
    return current.alive && !current.alive->alive.load();
}

void setCurrentContext(const window_impl* window, int windowId,
                       std::shared_ptr<ShareGroup> group, Liveness alive) {
    CurrentContext& current = record();
    if (alive) alive->selectors.fetch_add(1);
    const Liveness left = std::move(current.alive);
    current.window = window;
    current.windowId = windowId;
    current.group = std::move(group);
    current.alive = std::move(alive);
    leave(left);

    std::vector<GLuint> vaos;
    std::vector<PendingDelete> shared;
    {
        Registry& reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        auto v = reg.vaos.find(windowId);
        if (v != reg.vaos.end()) {
            vaos.swap(v->second);
            reg.vaos.erase(v);
        }
        if (current.group) {
            auto s = reg.shared.find(current.group->id);
            if (s != reg.shared.end()) {
                shared.swap(s->second);
                reg.shared.erase(s);
            }
        }
    }
    for (GLuint vao : vaos) deleteNow(GLKind::VertexArray, vao);
    for (const PendingDelete& p : shared) deleteNow(p.kind, p.name);
}

void clearCurrentContext() {
    CurrentContext& current = record();
    const Liveness left = std::move(current.alive);
    current = CurrentContext{};
    leave(left);
}

void handOverWindow(const Liveness& life, GLFWwindow* window) {
    // Whichever side sees the other done destroys it: this one, when no
    // thread has the context selected now, or the last thread to leave it.
    life->orphan.store(window);
    life->alive.store(false);
    if (life->selectors.load() == 0) destroyKeptWindow(life);
}

void requireContext() {
    if (currentContext().windowId < 0) {
        throw std::out_of_range("no OpenGL context selected on this thread");
    }
}

const std::vector<glbinding::AbstractFunction*>& functionsResolvedAtOnce() {
    using B = glbinding::Binding;
    // Every OpenGL function the library calls (the test of this list reads
    // them from the shared library's imports).
    static const std::vector<glbinding::AbstractFunction*> functions = {
        &B::ActiveTexture, &B::AttachShader, &B::BindBuffer, &B::BindBufferBase,
        &B::BindTexture, &B::BindVertexArray, &B::BlendFuncSeparate,
        &B::BufferData, &B::BufferSubData, &B::Clear, &B::ClearColor,
        &B::CompileShader, &B::CopyBufferSubData, &B::CreateProgram,
        &B::CreateShader, &B::DeleteBuffers, &B::DeleteProgram,
        &B::DeleteShader, &B::DeleteTextures, &B::DeleteVertexArrays,
        &B::DepthFunc, &B::DepthMask, &B::Disable, &B::DrawArrays,
        &B::DrawArraysInstanced, &B::DrawElements, &B::Enable,
        &B::EnableVertexAttribArray, &B::Finish, &B::Flush, &B::GenBuffers,
        &B::GenTextures, &B::GenVertexArrays, &B::GetAttribLocation,
        &B::GetBufferParameteri64v, &B::GetError, &B::GetIntegerv,
        &B::GetProgramInfoLog, &B::GetProgramiv, &B::GetShaderInfoLog,
        &B::GetShaderiv, &B::GetUniformBlockIndex, &B::GetUniformLocation,
        &B::IsBuffer, &B::IsEnabled, &B::LinkProgram, &B::MapBuffer,
        &B::PixelStorei, &B::PointSize, &B::ReadBuffer, &B::ReadPixels,
        &B::Scissor, &B::ShaderSource, &B::TexImage2D, &B::TexParameteri,
        &B::TexSubImage2D, &B::Uniform1f, &B::Uniform1i, &B::Uniform2fv,
        &B::Uniform3fv, &B::Uniform4fv, &B::UniformBlockBinding,
        &B::UniformMatrix4fv, &B::UnmapBuffer, &B::UseProgram,
        &B::VertexAttribDivisor, &B::VertexAttribPointer, &B::Viewport,
        // The resolve of the frame read back (wtk::Widget).
        &B::BindFramebuffer, &B::BindRenderbuffer, &B::BlitFramebuffer,
        &B::CheckFramebufferStatus, &B::DeleteFramebuffers,
        &B::DeleteRenderbuffers, &B::FramebufferRenderbuffer,
        &B::GenFramebuffers, &B::GenRenderbuffers, &B::RenderbufferStorage,
    };
    return functions;
}

void useBinding() {
    // No GLX context has this handle (an odd address): the record is the
    // library's own, whichever context is current.
    constexpr glbinding::ContextHandle LIBRARY_RECORD = 1;
    static std::once_flag made;
    // The functions the library calls are resolved at once, before any
    // thread uses the record: a function resolved on first use marks its
    // entry resolved before it stores the address, which another thread
    // calling it meanwhile would take for a missing function. The other
    // functions of the binding (some 2800, which take about 2 ms to look
    // up) are resolved on first use, by whoever calls them.
    std::call_once(made, [] {
        glbinding::Binding::initialize(LIBRARY_RECORD, true, false);
        for (glbinding::AbstractFunction* function : functionsResolvedAtOnce()) {
            function->resolveAddress();
        }
    });
    glbinding::Binding::useContext(LIBRARY_RECORD);
}

void registerLiveWindow(int windowId) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.liveWindows.insert(windowId);
}

void unregisterLiveWindow(int windowId) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.liveWindows.erase(windowId);
    reg.vaos.erase(windowId);
}

void releaseShared(GLKind kind, GLuint name,
                   const std::weak_ptr<ShareGroup>& group) {
    std::shared_ptr<ShareGroup> owner = group.lock();
    if (!owner) return;  // its contexts are gone, and the name with them
    const CurrentContext& current = currentContext();
    if (current.windowId >= 0 && current.group == owner) {
        deleteNow(kind, name);
        return;
    }
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.shared[owner->id].push_back({kind, name});
}

size_t pendingVertexArrays(const int windowId) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    const auto it = reg.vaos.find(windowId);
    return it == reg.vaos.end() ? 0 : it->second.size();
}

size_t pendingSharedNames(const int groupId) {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    const auto it = reg.shared.find(groupId);
    return it == reg.shared.end() ? 0 : it->second.size();
}

void releaseVertexArray(int windowId, GLuint name) {
    if (currentContext().windowId >= 0 &&
        currentContext().windowId == windowId) {
        deleteNow(GLKind::VertexArray, name);
        return;
    }
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    if (reg.liveWindows.count(windowId)) reg.vaos[windowId].push_back(name);
}

bool takeOutOfMemory() {
    // Each call takes one flag out; a context has only a few.
    bool outOfMemory = false;
    for (int i = 0; i < 16; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (error == GL_OUT_OF_MEMORY) outOfMemory = true;
    }
    return outOfMemory;
}

GLBuffer createBuffer(GLenum target, size_t size, GLenum usage,
                      const void* data) {
    requireContext();
    GLuint name = 0;
    glGenBuffers(1, &name);
    GLBuffer buffer = GLBuffer::adopt(name);
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(size), data, usage);
    glBindBuffer(target, 0);
    if (takeOutOfMemory()) {
        PN_THROW_DIM("plenx::opengl::GLBuffer plenx::opengl::createBuffer("
                     "GLenum, size_t, GLenum, const void *)",
                     1, "a size that OpenGL can allocate");
    }
    return buffer;
}

VaoMap::~VaoMap() { clear(); }

void VaoMap::dropGoneWindows() {
    Registry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    for (auto it = vaos.begin(); it != vaos.end();) {
        it = reg.liveWindows.count(it->first) ? std::next(it) : vaos.erase(it);
    }
}

void VaoMap::clear() {
    for (const auto& entry : vaos) releaseVertexArray(entry.first, entry.second);
    vaos.clear();
}

}  // namespace opengl
}  // namespace plenx
