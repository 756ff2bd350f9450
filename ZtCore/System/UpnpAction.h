// UpnpAction.h: the request and response documents of a SOAP action and their typed arguments.
#ifndef ZT_SYSTEM_UPNPACTION_H
#define ZT_SYSTEM_UPNPACTION_H

#include "System/RkTypes.h"
#include "System/UpnpMessage.h"
#include "System/ZtMemRef.h"
#include "ZtRuntimeExport.h"

#include <string>

class IXMLSerializable;
class XMLDocument;
class XMLElement;

/// Common base of the action request and completion wrappers. A request
/// document has the root "u:<action>" with "xmlns:u" = the service type URN,
/// a response document the root "u:<action>Response"; each argument is one
/// child element named by the argument, holding a text value or the XML form
/// of a framework value. The documents belong to the derived wrapper's record
/// and are reached through `GetDoc`.
///
/// Getters that take an `int*` status report failures there when it is not
/// null (the result is then 0 or empty; success sets 1) and throw
/// CRkException when it is null: -30 argument missing, -20 record or document
/// missing, -9 null argument, -7 bad mode or bad number text. Adders throw.
class ZTRUNTIME_EXPORT UpnpAction : public UpnpMessage {
 public:
  // The underlying type is fixed (to int, which its values promote to), so that a mode passed that is not
  // listed, which the operations refuse, is still one of the type's.
  enum MODE : int { REQUEST = 0, RESPONSE = 1 };

  UpnpAction() {}
  ~UpnpAction() override {}

  void Create() override;
  void Free() override;

  virtual std::string GetActionName();
  virtual void CreateResponse(XMLDocument& doc, const char* serviceURN, const char* actionName);
  virtual void CreateRequest(XMLDocument& doc, const char* serviceURN, const char* actionName);
  /// Binds `doc` (borrowed) to the record's document of `mode`; see the class
  /// comment for the status convention (-20 missing, -7 bad mode).
  virtual void GetDoc(MODE mode, XMLDocument& doc, int* status) = 0;

  // Document level.
  /// The first child of the root named exactly `name` (prefix included); 0
  /// when there is none. Never throws.
  int FindArgument(XMLDocument& doc, const char* name, XMLElement& out);
  int FindArg(MODE mode, const char* name, XMLElement& out, int* status);
  void CreateArgument(XMLDocument& doc, const char* name, XMLElement& out);
  void AddArgument(XMLDocument& doc, const char* name, const char* value);
  /// Throws when the object's ToXML fails, so that a half-written value is
  /// never sent as complete.
  void AddArgument(XMLDocument& doc, const char* name, IXMLSerializable* value);
  int GetArgument(XMLDocument& doc, const char* name, std::string& value);
  /// Reads an object written as child elements or as escaped XML text; 0 on
  /// any failure. Never throws.
  int GetArgument(XMLDocument& doc, const char* name, IXMLSerializable* value);

  // Text.
  std::string GetArgStr(MODE mode, const char* name, int* status);
  std::string GetReqStr(const char* name, int* status) { return GetArgStr(REQUEST, name, status); }
  std::string GetRespStr(const char* name, int* status) { return GetArgStr(RESPONSE, name, status); }
  int GetRequestArgument(const char* name, std::string& value);
  int GetResponseArgument(const char* name, std::string& value);
  void AddArgStr(MODE mode, const char* name, const char* value);
  void AddArgStr(MODE mode, const char* name, const std::string& value);
  void AddReqStr(const char* name, const char* value) { AddArgStr(REQUEST, name, value); }
  void AddReqStr(const char* name, const std::string& value) { AddArgStr(REQUEST, name, value); }
  void AddRespStr(const char* name, const char* value) { AddArgStr(RESPONSE, name, value); }
  void AddRespStr(const char* name, const std::string& value) { AddArgStr(RESPONSE, name, value); }
  void AddRequestArgument(const char* name, const char* value) { AddReqStr(name, value); }
  void AddResponseArgument(const char* name, const char* value) { AddRespStr(name, value); }
  /// The boolean form: writes "1" for any non-zero value.
  void AddRequestArgument(const char* name, int value) { AddReqBool(name, value); }

  // Objects.
  void GetArgObj(MODE mode, const char* name, IXMLSerializable* value, int* status);
  void GetReqObj(const char* name, IXMLSerializable* value, int* status) {
    GetArgObj(REQUEST, name, value, status);
  }
  void GetRespObj(const char* name, IXMLSerializable* value, int* status) {
    GetArgObj(RESPONSE, name, value, status);
  }
  int GetRequestArgument(const char* name, IXMLSerializable* value);
  int GetResponseArgument(const char* name, IXMLSerializable* value);
  void AddArgObj(MODE mode, const char* name, IXMLSerializable* value);
  void AddReqObj(const char* name, IXMLSerializable* value) { AddArgObj(REQUEST, name, value); }
  void AddRespObj(const char* name, IXMLSerializable* value) { AddArgObj(RESPONSE, name, value); }
  void AddRequestArgument(const char* name, IXMLSerializable* value) { AddReqObj(name, value); }
  void AddResponseArgument(const char* name, IXMLSerializable* value) { AddRespObj(name, value); }

#define ZT_UPNP_ACTION_TYPED(T, V)                                                          \
  V GetArg##T(MODE mode, const char* name, int* status);                                    \
  V GetReq##T(const char* name, int* status) { return GetArg##T(REQUEST, name, status); }   \
  V GetResp##T(const char* name, int* status) { return GetArg##T(RESPONSE, name, status); } \
  void AddArg##T(MODE mode, const char* name, V value);                                     \
  void AddReq##T(const char* name, V value) { AddArg##T(REQUEST, name, value); }            \
  void AddResp##T(const char* name, V value) { AddArg##T(RESPONSE, name, value); }
  ZT_UPNP_ACTION_TYPED(Bool, int)
  ZT_UPNP_ACTION_TYPED(Int8, RK_INT8)
  ZT_UPNP_ACTION_TYPED(Uint8, RK_UINT8)
  ZT_UPNP_ACTION_TYPED(Int16, RK_INT16)
  ZT_UPNP_ACTION_TYPED(Uint16, RK_UINT16)
  ZT_UPNP_ACTION_TYPED(Int32, RK_INT32)
  ZT_UPNP_ACTION_TYPED(Uint32, RK_UINT32)
  ZT_UPNP_ACTION_TYPED(Int64, RK_INT64)
  ZT_UPNP_ACTION_TYPED(Uint64, RK_UINT64)
  ZT_UPNP_ACTION_TYPED(Float, float)
  ZT_UPNP_ACTION_TYPED(Double, double)
#undef ZT_UPNP_ACTION_TYPED

  // Byte data as Base64.
  CZtMemRef<char, 0> GetArgBase64(MODE mode, const char* name, int* status);
  CZtMemRef<char, 0>& GetArgBase64(MODE mode, const char* name, CZtMemRef<char, 0>& buffer, int* status);
  CZtMemRef<char, 0> GetReqBase64(const char* name, int* status) {
    return GetArgBase64(REQUEST, name, status);
  }
  CZtMemRef<char, 0> GetRespBase64(const char* name, int* status) {
    return GetArgBase64(RESPONSE, name, status);
  }
  CZtMemRef<char, 0>& GetReqBase64(const char* name, CZtMemRef<char, 0>& buffer, int* status) {
    return GetArgBase64(REQUEST, name, buffer, status);
  }
  CZtMemRef<char, 0>& GetRespBase64(const char* name, CZtMemRef<char, 0>& buffer, int* status) {
    return GetArgBase64(RESPONSE, name, buffer, status);
  }
  void AddArgBase64(MODE mode, const char* name, const char* data, int length);
  void AddReqBase64(const char* name, const char* data, int length) {
    AddArgBase64(REQUEST, name, data, length);
  }
  void AddRespBase64(const char* name, const char* data, int length) {
    AddArgBase64(RESPONSE, name, data, length);
  }
};

#endif
