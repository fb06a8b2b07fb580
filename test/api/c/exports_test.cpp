// What the shared library exports: the pn_ functions of plenx.h and the
// public names of plenx.hpp (its functions, every member of its classes,
// and the type information and virtual table of plenx::Error), each of
// them, and nothing else. Read from the library's dynamic symbol table with
// nm.

#include <plenx.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The include directory of this source tree (named by the build: __FILE__
// may be relative, as under ccache with a base directory).
std::string includeDir() { return PLENX_TEST_SOURCE_DIR "/include/"; }

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Names declared on lines that start with PN_API: the word before the first
// "(" that follows.
std::set<std::string> declaredFunctions(const std::string& header) {
    const std::string text = readFile(header);
    std::set<std::string> names;
    for (size_t at = text.find("PN_API"); at != std::string::npos;
         at = text.find("PN_API", at + 1)) {
        const size_t lineStart = text.rfind('\n', at);
        const size_t indent = lineStart == std::string::npos ? 0 : lineStart + 1;
        if (text.find_first_not_of(" \t", indent) != at) continue;
        const size_t paren = text.find('(', at);
        if (paren == std::string::npos) break;
        size_t nameEnd = paren;
        while (nameEnd > at && std::isspace(static_cast<unsigned char>(text[nameEnd - 1])))
            --nameEnd;
        size_t nameStart = nameEnd;
        while (nameStart > at && isWordChar(text[nameStart - 1])) --nameStart;
        if (nameStart < nameEnd) names.insert(text.substr(nameStart, nameEnd - nameStart));
    }
    return names;
}

// Classes declared "class PN_API Name" in a header.
std::set<std::string> declaredClasses(const std::string& header) {
    const std::string text = readFile(header);
    const std::string marker = "class PN_API ";
    std::set<std::string> names;
    for (size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + 1)) {
        size_t end = at + marker.size();
        while (end < text.size() && isWordChar(text[end])) ++end;
        names.insert(text.substr(at + marker.size(), end - at - marker.size()));
    }
    return names;
}

// The members declared in the body of each "class PN_API Name { ... };",
// as the start of their demangled names: "Name::member(", "Name::~Name(",
// "Name::operator=(". Comment lines are skipped.
std::map<std::string, std::set<std::string>> declaredMembers(
    const std::string& header) {
    const std::string text = readFile(header);
    const std::string marker = "class PN_API ";
    std::map<std::string, std::set<std::string>> members;
    for (size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + 1)) {
        size_t nameEnd = at + marker.size();
        while (nameEnd < text.size() && isWordChar(text[nameEnd])) ++nameEnd;
        const std::string cls = text.substr(at + marker.size(), nameEnd - at - marker.size());
        const size_t bodyEnd = text.find("\n};", nameEnd);
        std::istringstream body(text.substr(nameEnd, bodyEnd - nameEnd));
        for (std::string line; std::getline(body, line);) {
            const size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line.compare(first, 2, "//") == 0)
                continue;
            // The name before the line's first "(": a word, "~" and a word,
            // or "operator=".
            const size_t paren = line.find('(');
            if (paren == std::string::npos) continue;
            size_t end = paren;
            while (end > 0 && line[end - 1] == ' ') --end;
            size_t start = end;
            if (start > 0 && line[start - 1] == '=') --start;
            while (start > 0 && isWordChar(line[start - 1])) --start;
            if (start > 0 && line[start - 1] == '~') --start;
            if (start < end)
                members[cls].insert(cls + "::" + line.substr(start, end - start) + "(");
        }
    }
    return members;
}

// Path of the loaded shared library.
std::string libraryPath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&pn_err_to_string), &info) ||
        !info.dli_fname)
        return std::string();
    return info.dli_fname;
}

// Output and exit status of a shell command.
std::string run(const std::string& command, int& status) {
    std::string out;
    status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1024];
        while (std::fgets(buffer, sizeof(buffer), pipe)) out += buffer;
        const int raw = pclose(pipe);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return out;
}

}  // namespace

TEST(ExportedSymbols, OnlyTheDeclaredInterface) {
    int status = 0;
    run("command -v nm >/dev/null 2>&1", status);
    if (status != 0) GTEST_SKIP() << "nm is not available";

    const std::string library = libraryPath();
    ASSERT_FALSE(library.empty());
    ASSERT_NE(library.find("libplenx.so"), std::string::npos) << library;

    const std::set<std::string> cFunctions = declaredFunctions(includeDir() + "plenx.h");
    const std::set<std::string> cppFunctions =
        declaredFunctions(includeDir() + "plenx.hpp");
    const std::set<std::string> cppClasses = declaredClasses(includeDir() + "plenx.hpp");
    const std::map<std::string, std::set<std::string>> cppMembers =
        declaredMembers(includeDir() + "plenx.hpp");
    ASSERT_GT(cFunctions.size(), 70u);
    ASSERT_TRUE(cFunctions.count("pn_err_to_string"));
    ASSERT_TRUE(cppFunctions.count("finish"));
    ASSERT_TRUE(cppClasses.count("Error"));
    ASSERT_TRUE(cppClasses.count("Chart"));
    ASSERT_EQ(cppMembers.size(), cppClasses.size());
    ASSERT_TRUE(cppMembers.at("Chart").count("Chart::histogram("));
    ASSERT_TRUE(cppMembers.at("Window").count("Window::~Window("));
    ASSERT_TRUE(cppMembers.at("Plot").count("Plot::operator=("));

    const std::string table =
        run("nm -D --defined-only -C '" + library + "' 2>&1", status);
    ASSERT_EQ(status, 0) << table;

    // "address type name", the name demangled.
    std::set<std::string> exportedC, exportedCpp, exportedClasses,
        exportedMembers, exportedRtti;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type;
        std::getline(fields >> std::ws, name);
        if (name.empty()) continue;
        SCOPED_TRACE(line);

        if (name.rfind("pn_", 0) == 0) {
            EXPECT_EQ(type, "T") << "a pn_ name that is not a function";
            EXPECT_TRUE(cFunctions.count(name)) << "not declared in plenx.h";
            exportedC.insert(name);
            continue;
        }
        // C++ names: a declared function of namespace plenx, or a member,
        // type information or virtual table of a declared class.
        bool isPublic = false;
        const std::string scope = "plenx::";
        if (name.rfind(scope, 0) == 0) {
            const std::string rest = name.substr(scope.size());
            const std::string function = rest.substr(0, rest.find('('));
            if (cppFunctions.count(function)) {
                isPublic = true;
                exportedCpp.insert(function);
            }
            for (const std::string& cls : cppClasses) {
                // A constructor of the class: "Name::Name(".
                if (rest.rfind(cls + "::" + cls + "(", 0) == 0)
                    exportedClasses.insert(cls);
                if (rest.rfind(cls + "::", 0) != 0) continue;
                // A member of a class: one that the header declares.
                for (const std::string& member : cppMembers.at(cls))
                    if (rest.rfind(member, 0) == 0) {
                        isPublic = true;
                        exportedMembers.insert(member);
                    }
            }
        }
        // Type information and the virtual table of plenx::Error alone: the
        // other classes have no virtual members.
        for (const char* what : {"typeinfo for ", "typeinfo name for ",
                                 "vtable for "})
            if (name == what + scope + "Error") {
                isPublic = true;
                exportedRtti.insert(std::string(what) + "Error");
            }
        EXPECT_TRUE(isPublic) << "exported but not part of the interface";
    }

    // Every declared function is there.
    for (const std::string& name : cFunctions)
        EXPECT_TRUE(exportedC.count(name)) << name << " is not exported";
    for (const std::string& name : cppFunctions)
        EXPECT_TRUE(exportedCpp.count(name)) << "plenx::" << name << " is not exported";
    // Every declared class, and what callers need to catch plenx::Error.
    for (const std::string& name : cppClasses)
        EXPECT_TRUE(exportedClasses.count(name)) << "plenx::" << name << " is not exported";
    for (const auto& cls : cppMembers)
        for (const std::string& member : cls.second)
            EXPECT_TRUE(exportedMembers.count(member))
                << "plenx::" << member << "...) is not exported";
    for (const char* what : {"typeinfo for Error", "typeinfo name for Error",
                             "vtable for Error"})
        EXPECT_TRUE(exportedRtti.count(what)) << what << " is not exported";
}
