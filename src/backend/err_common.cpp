/*
 * Defines the exception types the backend throws and turns a caught one into an error code plus a
 * text. Each error class carries the function, file and line where it was raised, and the typed
 * ones add an argument index with either a type name or an expected condition. processException
 * rethrows the active exception and formats what it carries. print_error stores that text in one
 * mutex-guarded process-wide string, optionally echoing it to stderr; getLastErrorText reads that
 * string and takeLastErrorText empties it.
 */
#include <backend/err_common.hpp>
#include <backend/util.hpp>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>

// The message becomes the what() text of std::logic_error.
PnError::PnError(const char* functionName, const char* fileName,
                 int lineNumber, const char* message, pn_err code)
    : std::logic_error(message)
    , functionName(functionName)
    , fileName(fileName)
    , lineNumber(lineNumber)
    , errorCode(code) {}

PnError::PnError(std::string functionName, std::string fileName,
                 int lineNumber, std::string message, pn_err code)
    : std::logic_error(message)
    , functionName(std::move(functionName))
    , fileName(std::move(fileName))
    , lineNumber(lineNumber)
    , errorCode(code) {}

PnError::~PnError() = default;

TypeError::TypeError(const char* functionName, const char* fileName,
                     int lineNumber, int argIndex, plenx::dtype type)
    : PnError(functionName, fileName, lineNumber, "Invalid data type",
              PN_ERR_INVALID_TYPE)
    , argIndex(argIndex)
    , typeName(getName(type)) {}

TypeError::~TypeError() = default;

ArgumentError::ArgumentError(const char* functionName, const char* fileName,
                             int lineNumber, int argIndex,
                             const char* expected)
    : PnError(functionName, fileName, lineNumber, "Invalid argument",
              PN_ERR_INVALID_ARGUMENT)
    , argIndex(argIndex)
    , expected(expected) {}

ArgumentError::~ArgumentError() = default;

DimensionError::DimensionError(const char* functionName, const char* fileName,
                               int lineNumber, int argIndex,
                               const char* expected)
    : PnError(functionName, fileName, lineNumber, "Invalid size",
              PN_ERR_INVALID_SIZE)
    , argIndex(argIndex)
    , expected(expected) {}

DimensionError::~DimensionError() = default;

// Maps dtype values 0 to 6 to their names, so value 4 gives float; any value that the unsigned
// cast puts at 7 or above gives unknown.
const char* getName(plenx::dtype type) {
    static const char* const names[] = {"char",  "unsigned char", "int",
                                        "unsigned int", "float", "short",
                                        "unsigned short"};
    const unsigned index = static_cast<unsigned>(type);
    return index < 7 ? names[index] : "unknown";
}

// Returns a pointer into path at its last src/ occurrence, or path itself when there is none; for
// example, /build/src/lib/src/backend/chart.hpp yields src/backend/chart.hpp.
const char* pnSourcePath(const char* path) {
    const char* cut = nullptr;
    for (const char* p = std::strstr(path, "src/"); p;
         p = std::strstr(p + 1, "src/")) {
        cut = p;
    }
    return cut ? cut : path;
}

namespace {

// The last-error text is one process-wide string; the mutex keeps a store on
// one thread from tearing a take on another.
struct LastError {
    std::mutex mutex;
    std::string text;
};

// Never destroyed: calls made after main returns (objects released by exit
// handlers) still store and take their texts.
LastError& lastError() {
    static LastError& instance = *new LastError();
    return instance;
}

}  // namespace

std::string getLastErrorText() {
    LastError& last = lastError();
    std::lock_guard<std::mutex> lock(last.mutex);
    return last.text;
}

// Unlike getLastErrorText, the swap leaves the stored text empty, so a second take returns an
// empty string.
std::string takeLastErrorText() {
    LastError& last = lastError();
    std::lock_guard<std::mutex> lock(last.mutex);
    std::string text;
    text.swap(last.text);
    return text;
}

void print_error(const std::string& message) {
    // Echoes only when PN_PRINT_ERRORS is non-empty and not 0: a value of 1 prints, while 0 or an
    // empty value does not.
    const std::string flag = getEnvVar("PN_PRINT_ERRORS");
    if (!flag.empty() && flag != "0") {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
    // The text is stored whether or not it was echoed, replacing any earlier text.
    LastError& last = lastError();
    std::lock_guard<std::mutex> lock(last.mutex);
    last.text = message;
}

pn_err processException() {
    std::stringstream ss;
    pn_err code = PN_ERR_UNKNOWN;
    try {
        // Rethrows the exception being handled, so this must run inside a catch handler. The
        // handlers below catch the derived errors before PnError, which would otherwise take them
        // and lose their argument details.
        throw;
    } catch (const TypeError& e) {
        ss << "In function " << e.getFunctionName() << "\n"
           << "In file " << e.getFileName() << ":" << e.getLine() << "\n"
           << "Invalid type for argument " << e.getArgIndex() << "\n"
           << "Expects the type : " << e.getTypeName() << "\n";
        code = e.getError();
    } catch (const ArgumentError& e) {
        ss << "In function " << e.getFunctionName() << "\n"
           << "In file " << e.getFileName() << ":" << e.getLine() << "\n"
           << "Invalid argument at index " << e.getArgIndex() << "\n"
           << "Expected : " << e.getExpectedCondition() << "\n";
        code = e.getError();
    } catch (const DimensionError& e) {
        ss << "In function " << e.getFunctionName() << "\n"
           << "In file " << e.getFileName() << ":" << e.getLine() << "\n"
           << "Invalid dimension at index " << e.getArgIndex() << "\n"
           << "Expected : " << e.getExpectedCondition() << "\n";
        code = e.getError();
    } catch (const PnError& e) {
        ss << "In function " << e.getFunctionName() << "\n"
           << "In file " << e.getFileName() << ":" << e.getLine() << "\n"
           << e.what() << "\n";
        code = e.getError();
    } catch (...) {
        // Anything else, including exceptions outside this hierarchy, leaves the stream empty, so
        // the stored last-error text becomes empty.
        code = PN_ERR_UNKNOWN;
    }
    print_error(ss.str());
    return code;
}
