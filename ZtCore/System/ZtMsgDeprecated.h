// ZtMsgDeprecated.h: the older flat form of a catalogue message, carried by system-log records.
#ifndef ZT_SYSTEM_ZTMSGDEPRECATED_H
#define ZT_SYSTEM_ZTMSGDEPRECATED_H

#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <cstdarg>
#include <string>
#include <vector>

class CRkText;
class CRkTextDb;
class CRkTextFm;
class CRkTextMf;
class XMLElement;

/// A catalogue message as one flat, uncounted object: catalogue id, 32-bit
/// message number (bits 31-28: parameter count) and the parameter strings.
/// Variadic forms read exactly the number's parameter count of C strings.
/// XML reading and writing never throw: they answer 0 on failure.
class ZTRUNTIME_EXPORT CZtMsgDeprecated : public Zentorr<StaticRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<StaticRef<MultiLock>>::QueryInterface;

  CZtMsgDeprecated();
  CZtMsgDeprecated(va_list& args, unsigned int number);
  CZtMsgDeprecated(va_list& args, char const* fileId, unsigned int number);
  CZtMsgDeprecated(char const* fileId, unsigned int number, ...);
  explicit CZtMsgDeprecated(unsigned int number, ...);
  CZtMsgDeprecated(const CZtMsgDeprecated& other);
  ~CZtMsgDeprecated() override;

  /// The catalogue id, null when empty.
  char const* GetFileId() const;
  unsigned int GetId() const;
  /// Parameter `index` (from 0), null when out of range.
  char const* GetParam(unsigned int index) const;
  unsigned int GetParamCount() const { return static_cast<unsigned int>(m_params.size()); }

  /// Keeps a non-empty catalogue id unless `overwrite` is set; null or
  /// empty changes nothing.
  CZtMsgDeprecated& SetFileId(char const* fileId, int overwrite);
  /// Keeps a non-zero number unless `overwrite` is set; a new number drops
  /// the parameters.
  CZtMsgDeprecated& SetId(unsigned int number, int overwrite);
  /// Appends the text ("<NULL>" for null); 0 when memory runs out.
  RK_BOOL AddParam(char const* param);
  /// Stores the number and reads its parameter count of C strings.
  CZtMsgDeprecated& SetMsg(va_list& args, unsigned int number);
  CZtMsgDeprecated& SetMsg(unsigned int number, ...);
  /// SetFileId without overwrite, then SetMsg.
  CZtMsgDeprecated& Set(va_list& args, char const* fileId, unsigned int number);
  CZtMsgDeprecated& Set(char const* fileId, unsigned int number, ...);
  void Clear();
  CZtMsgDeprecated& operator=(const CZtMsgDeprecated& other);

  /// A new current text (one reference for the caller), or null when the
  /// number is 0, the catalogue id empty, or the parameters do not match.
  CRkText* ToRkText() const;
  /// Replaces the contents with the conversion of a catalogue message or a
  /// composite whose format is one; 0 for any other text.
  RK_BOOL Convert(CRkText const* text);
  /// One-line form of a text used as a parameter ("Mf[...]", "Db[...]",
  /// "Fm[...]", "?[NULL]" ...).
  std::string ConvertGetParamText(CRkText const* text) const;
  std::string ConvertGetParamMfText(CRkTextMf const* text) const;
  std::string ConvertGetParamDbText(CRkTextDb const* text) const;
  std::string ConvertGetParamFmText(CRkTextFm const* text) const;

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  RK_BOOL ToXML(XMLElement& element) override;
  /// 1 only when a catalogue id, a number and exactly the announced
  /// parameters were read; what was read stays either way.
  RK_BOOL FromXML(XMLElement& element) override;
  RK_BOOL ToXMLAux(XMLElement& element) const;
  RK_BOOL FromXMLAux(XMLElement& element);

  /// True when the number announces parameters (above 0x0FFFFFFF).
  static int TakesParams(unsigned int number) { return number > 0x0FFFFFFFu ? 1 : 0; }

 private:
  std::string m_fileId;
  unsigned int m_number;
  std::vector<std::string> m_params;
};

#endif
