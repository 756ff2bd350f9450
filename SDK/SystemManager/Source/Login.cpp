// Login.cpp: login and logout at the UserAndRole service, and the Base64 text that passwords travel in.
#include "ApiCommon/Trace.h"
#include "SoapCall.h"
#include "SystemManagerWrapperPrivate.h"
#include "UserAndRoleProxy.h"

namespace VarnoAPI {

namespace {
const std::string base64_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsBase64(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

std::string base64_encode(const unsigned char* bytes, unsigned int length) {
  std::string text;
  if (bytes == nullptr) return text;
  text.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
  unsigned int i = 0;
  for (; i + 3 <= length; i += 3) {
    const unsigned int group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    text += base64_chars[(group >> 18) & 0x3F];
    text += base64_chars[(group >> 12) & 0x3F];
    text += base64_chars[(group >> 6) & 0x3F];
    text += base64_chars[group & 0x3F];
  }
  const unsigned int left = length - i;
  if (left > 0) {
    const unsigned int group = (bytes[i] << 16) | (left == 2 ? bytes[i + 1] << 8 : 0);
    text += base64_chars[(group >> 18) & 0x3F];
    text += base64_chars[(group >> 12) & 0x3F];
    text += left == 2 ? base64_chars[(group >> 6) & 0x3F] : '=';
    text += '=';
  }
  return text;
}

std::string base64_decode(const std::string& text) {
  std::string bytes;
  unsigned int group = 0;
  int held = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '=' || !IsBase64(u)) break;
    group = (group << 6) | static_cast<unsigned int>(base64_chars.find(c));
    if (++held == 4) {
      bytes += static_cast<char>((group >> 16) & 0xFF);
      bytes += static_cast<char>((group >> 8) & 0xFF);
      bytes += static_cast<char>(group & 0xFF);
      group = 0;
      held = 0;
    }
  }
  if (held == 2) {
    bytes += static_cast<char>((group >> 4) & 0xFF);
  } else if (held == 3) {
    bytes += static_cast<char>((group >> 10) & 0xFF);
    bytes += static_cast<char>((group >> 2) & 0xFF);
  }
  return bytes;
}

int SystemManagerWrapperPrivate::UserLogin(const char* user, const char* password) {
  if (user == nullptr || password == nullptr) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__, "Invalid Arguments\n");
    return -1;
  }
  // Login and logout carry the fixed id 0, not a login of their own.
  SMWRAPPER::SoapCall<UserAndRoleProxy> call(*this, "UserAndRole", 0);
  call.Secret();
  auto* request = soap_new__UserAndRole__UserLogin(&call.proxy);
  auto* response = soap_new__UserAndRole__UserLoginResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return -1;
  request->user = soap_new_UserAndRole__User(&call.proxy);
  request->pswd = soap_new_UserAndRole__Pswd(&call.proxy);
  if (request->user == nullptr || request->pswd == nullptr) return -1;
  request->user->name = SMWRAPPER::NewText(&call.proxy, user);
  request->pswd->type = UserAndRole__PASSWORD_TYPES__1;
  std::string encoded = base64_encode(reinterpret_cast<const unsigned char*>(password),
                                      static_cast<unsigned int>(strlen(password)));
  request->pswd->data = encoded;
  SMWRAPPER::Wipe(encoded);
  const int status = call.proxy.UserLogin(request, response);
  SMWRAPPER::Wipe(request->pswd->data);
  if (status != SOAP_OK) {
    call.Failed(__FILE__, __LINE__, "UserLogin Failed\n");
    return -1;
  }
  return response->loginId;
}

void SystemManagerWrapperPrivate::UserLogout(int loginId) {
  if (loginId < 1) return;
  SMWRAPPER::SoapCall<UserAndRoleProxy> call(*this, "UserAndRole", 0);
  auto* request = soap_new__UserAndRole__UserLogout(&call.proxy);
  auto* response = soap_new__UserAndRole__UserLogoutResponse(&call.proxy);
  if (request == nullptr || response == nullptr) return;
  request->loginId = loginId;
  if (call.proxy.UserLogout(request, response) != SOAP_OK)
    call.Failed(__FILE__, __LINE__, "UserLogout Failed\n");
}

}  // namespace VarnoAPI
