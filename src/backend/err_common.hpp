#pragma once

// Error classes of the backend and the one converter that turns any
// exception into a pn_err code and the process-wide last-error text.

#include <plenx.h>
#include <plenx.hpp>

#include <stdexcept>
#include <string>

class PnError : public std::logic_error {
  public:
    PnError(const char* functionName, const char* fileName, int lineNumber,
            const char* message, pn_err code);
    PnError(std::string functionName, std::string fileName, int lineNumber,
            std::string message, pn_err code);
    ~PnError() override;

    const std::string& getFunctionName() const { return functionName; }
    const std::string& getFileName() const { return fileName; }
    int getLine() const { return lineNumber; }
    pn_err getError() const { return errorCode; }

  private:
    std::string functionName;
    std::string fileName;
    int lineNumber;
    pn_err errorCode;
};

class TypeError : public PnError {
  public:
    TypeError(const char* functionName, const char* fileName, int lineNumber,
              int argIndex, plenx::dtype type);
    ~TypeError() override;

    int getArgIndex() const { return argIndex; }
    const std::string& getTypeName() const { return typeName; }

  private:
    int argIndex;
    std::string typeName;
};

class ArgumentError : public PnError {
  public:
    ArgumentError(const char* functionName, const char* fileName,
                  int lineNumber, int argIndex, const char* expected);
    ~ArgumentError() override;

    int getArgIndex() const { return argIndex; }
    const std::string& getExpectedCondition() const { return expected; }

  private:
    int argIndex;
    std::string expected;
};

class DimensionError : public PnError {
  public:
    DimensionError(const char* functionName, const char* fileName,
                   int lineNumber, int argIndex, const char* expected);
    ~DimensionError() override;

    int getArgIndex() const { return argIndex; }
    const std::string& getExpectedCondition() const { return expected; }

  private:
    int argIndex;
    std::string expected;
};

/// Printable name of an element type ("unknown" outside 0 to 6).
const char* getName(plenx::dtype type);

/// Source path from its last "src/" onward; the whole path without one.
const char* pnSourcePath(const char* path);

/// Copy of the last-error text (the stored text itself is guarded).
std::string getLastErrorText();

/// Takes the last-error text out, leaving it empty.
std::string takeLastErrorText();

/// Echoes (when PN_PRINT_ERRORS asks for it) and stores a message.
void print_error(const std::string& message);

/// Converts the exception being handled. Call only from a catch handler.
pn_err processException();

// Throw sites name their function by a fixed text and their file by
// __FILE__ cut at "src/".
#define PN_FILE pnSourcePath(__FILE__)

/// An entry point of one of the interfaces, as a check shared by both
/// interfaces names it when it fails: the entry's signature text and the
/// file and line it stands at.
struct ThrowSite {
    const char* function;
    const char* file;
    int line;
};

#define PN_SITE(fn) (ThrowSite{(fn), PN_FILE, __LINE__})

#define PN_THROW(fn, message, code) \
    throw PnError((fn), PN_FILE, __LINE__, (message), (code))

#define PN_THROW_ARG(fn, index, expected) \
    throw ArgumentError((fn), PN_FILE, __LINE__, (index), (expected))

#define PN_THROW_TYPE(fn, index, type) \
    throw TypeError((fn), PN_FILE, __LINE__, (index), (type))

#define PN_THROW_DIM(fn, index, expected) \
    throw DimensionError((fn), PN_FILE, __LINE__, (index), (expected))
