#pragma once
// A request that fails with a protocol error code and a message for the user.

#include <stdexcept>
#include <string>

namespace LspErrorCode
{
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int InternalError = -32603;
constexpr int ServerNotInitialized = -32002;
constexpr int RequestFailed = -32803;
constexpr int RequestCancelled = -32800;
} // namespace LspErrorCode

class TLspRequestError : public std::runtime_error
{
  public:
    TLspRequestError(int Code, const std::string &Message) : std::runtime_error(Message), FCode(Code) {}
    int Code() const { return FCode; }

  private:
    int FCode;
};
