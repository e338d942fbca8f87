#pragma once
// Failures are exceptions carrying the message the user sees. EAbort is the silent
// abort: the application's error report ignores it.

#include <stdexcept>
#include <string>
#include <string_view>

class Exception : public std::runtime_error
{
  public:
    explicit Exception(const std::string &Message) : std::runtime_error(Message) {}
    std::string Message() const { return what(); }
};

class EAbort : public Exception
{
  public:
    EAbort() : Exception("Operation aborted") {}
};

class EOutOfMemory : public Exception
{
  public:
    EOutOfMemory() : Exception("Out of memory") {}
};

// A file or stream failure. Besides the message, it may carry the file's path and the
// system's reason, for tools that report more than the message (the editor shows the
// message alone).
class EStreamError : public Exception
{
  public:
    using Exception::Exception;
    void SetContext(std::string_view Path, std::string_view Reason)
    {
        FPath = Path;
        FReason = Reason;
    }
    const std::string &Path() const { return FPath; }
    const std::string &Reason() const { return FReason; }

  private:
    std::string FPath;
    std::string FReason;
};

// The system's text for an errno value ("No space left on device").
std::string SystemErrorText(int ErrorNumber);

// "Cannot open file %s"
class EFOpenError : public EStreamError
{
  public:
    explicit EFOpenError(std::string_view FileName);
};

// "Cannot create file %s"
class EFCreateError : public EStreamError
{
  public:
    explicit EFCreateError(std::string_view FileName);
};

// "Stream write error"
class EWriteError : public EStreamError
{
  public:
    EWriteError();
};

// "Stream read error"
class EReadError : public EStreamError
{
  public:
    EReadError();
};

class EStringListError : public Exception
{
  public:
    using Exception::Exception;
    static EStringListError Duplicates();              // "String list does not allow duplicates"
    static EStringListError BadIndex(long long Index); // "Invalid stringlist index %d"
};

// The line list's index error: "Invalid stringlist index %d".
class ELineList : public EStringListError
{
  public:
    explicit ELineList(long long Index);
};

class EEditControlError : public Exception
{
  public:
    using Exception::Exception;
};

// printf-style formatting into a std::string.
std::string Format(const char *Pattern, ...) __attribute__((format(printf, 1, 2)));

// The text of the error report: the message, with a full stop appended when the code
// of its last character is higher than that of ".".
std::string ErrorReportText(std::string_view Message);
