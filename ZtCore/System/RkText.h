// RkText.h: message texts (catalogue messages, constant strings, composites) and their evaluator interface.
#ifndef ZT_SYSTEM_RKTEXT_H
#define ZT_SYSTEM_RKTEXT_H

#include "System/RkTypes.h"
#include "System/RkGuid.h"
#include "System/XMLSerializable.h"
#include "System/ZtAutoRef.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <cstdarg>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

class CRkText;
class CRkTextDbKey;
class XMLElement;

/// Element names of the XML forms of the texts.
namespace RK_TEXT {
constexpr const char* XML_ELEM_RKT_OBJ_GUID = "objGuid";
constexpr const char* XML_ELEM_RKT_TEXT = "text";
constexpr const char* XML_ELEM_RKT_PARAM_NUM = "paramNum";
constexpr const char* XML_ELEM_RKT_MFI = "mfi";
constexpr const char* XML_ELEM_RKT_MSG_ID = "msgId";
constexpr const char* XML_ELEM_RKT_TEXTS = "texts";
constexpr const char* XML_ELEM_RKT_ENTRY = "entry";
}  // namespace RK_TEXT

class IRkText;

/// Visitor that turns texts into words: each text kind calls back the
/// operation of its kind from its Eval. Every operation answers 1 when `out`
/// holds the words and 0 on failure; `context` belongs to the caller of Eval
/// and is handed on untouched.
class ZTRUNTIME_EXPORT IRkTextEvaluator {
 public:
  virtual ~IRkTextEvaluator() {}
  virtual int EvalFmText(const IRkText* format, std::vector<const IRkText*>& params, std::string& out,
                         void* context) = 0;
  virtual int EvalCsText(const char* text, std::string& out, void* context) = 0;
  virtual int EvalDbText(const char* table, const char* field, const std::vector<CRkTextDbKey*>& keys,
                         std::string& out, void* context) = 0;
  virtual int EvalMfText(const char* mfi, unsigned int msgId, std::string& out, void* context) = 0;

  /// Interface GUID 35B3EDB3-8940-4f73-A661-1AB7357CF814 (defined with the
  /// evaluator).
  static CRkGuid Guid();
};

/// The operations every text kind offers through QueryInterface.
class ZTRUNTIME_EXPORT IRkText {
 public:
  virtual ~IRkText() {}
  /// Number of parameter texts the text expects as the format of a
  /// composite; -1 when none is declared.
  virtual int GetParamNum() const = 0;
  /// 1 when `out` holds the evaluated text, 0 (and `out` empty) on failure.
  virtual int Eval(IRkTextEvaluator* evaluator, std::string& out, void* context) const = 0;
  virtual int IsEmpty() const = 0;
  virtual void Clear() = 0;
  /// A new independent copy with one reference for the caller, or null.
  virtual CRkText* Clone() const = 0;

  /// Interface GUID 79189D6B-DE8C-4cf7-BB95-64032C7A7D5E (integer id 1440).
  static CRkGuid Guid();
};

/// Abstract base of the text kinds: reference counted, serialisable to XML
/// under its class GUID, and recreated from XML by FromXMLGetText. No
/// operation throws; failures are answered with 0 or null.
class ZTRUNTIME_EXPORT CRkText : public Zentorr<DynamicRef<MultiLock>>,
                                 public IXMLSerializable,
                                 public IRkText {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CRkText();
  CRkText(const CRkText& other);
  ~CRkText() override;

  /// The IXMLSerializable and IRkText faces and the object base's answers;
  /// no reference is added.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// 7318F6D5-425B-44d3-90A8-FF3F0F4506DA, a kind no reader creates.
  CRkGuid ObjGuid() const override;

  /// 1 when `other` (not null) is the same kind with equal content.
  virtual int IsEqual(const CRkText* other) const = 0;
  virtual int SetParamNum(int paramNum);
  /// Writes the kind's XML form (ToXMLAux) into `element`; any exception
  /// gives 0.
  RK_BOOL ToXML(XMLElement& element) override;
  /// Clears, then reads the kind's children; an exception clears again and
  /// gives 0, a plain 0 keeps what was read before the failing child.
  RK_BOOL FromXML(XMLElement& element) override;
  /// The kind's children, "objGuid" with its class GUID first.
  virtual int ToXMLAux(XMLElement& element) = 0;
  /// Reads the kind's children; "objGuid" and unknown names are passed over.
  virtual int FromXMLAux(XMLElement& element) = 0;

  /// The text of catalogue message `msgId` of catalogue `mfi`, whose
  /// parameters follow as exactly (msgId >> 28) C strings: a CRkTextMf
  /// without parameter bits, otherwise a well-formed CRkTextFm. Null when the
  /// catalogue id is null or empty, or a parameter is null.
  static CRkText* MfiMsg(const char* mfi, unsigned int msgId, ...);
  static CRkText* MfiMsg(va_list& params, const char* mfi, unsigned int msgId);

  /// Recreates a text of the kind named by its "objGuid" child; null on any
  /// failure, never throws.
  static CRkText* FromXMLGetText(XMLElement& element);
  /// Working part of FromXMLGetText; `guid` may name the kind in advance.
  /// Exceptions of the XML layer and the GUID reader pass through.
  static int FromXMLAuxAlloc(XMLElement& element, CRkText*& out, CRkGuid* guid);
  static int FromXMLAuxGetGuid(XMLElement& element, CRkGuid& guid);

 protected:
  CRkText& operator=(const CRkText&);
};

/// Constant string text. Empty when its text is empty.
class ZTRUNTIME_EXPORT CRkTextCs : public CRkText {
 public:
  CRkTextCs();
  explicit CRkTextCs(const char* text);
  explicit CRkTextCs(const std::string& text);
  CRkTextCs(int paramNum, const char* text);
  CRkTextCs(const CRkTextCs& other);
  ~CRkTextCs() override;

  static CRkTextCs* Alloc();
  static CRkTextCs* NewInst(const char* text);
  static CRkTextCs* NewInst(const std::string& text);
  static CRkTextCs* NewInst(int paramNum, const char* text);
  static CRkTextCs* NewInst(const CRkTextCs& other);
  /// The decimal form of an int or unsigned int value, count -1.
  template <typename T>
  static typename std::enable_if<std::is_same<T, int>::value || std::is_same<T, unsigned int>::value,
                                 CRkTextCs*>::type
  NewInst(T value);

  CRkGuid ObjGuid() const override;
  int IsEqual(const CRkText* other) const override;
  int SetParamNum(int paramNum) override;
  int ToXMLAux(XMLElement& element) override;
  int FromXMLAux(XMLElement& element) override;

  int GetParamNum() const override;
  /// An empty text gives 1 without calling the evaluator.
  int Eval(IRkTextEvaluator* evaluator, std::string& out, void* context) const override;
  int IsEmpty() const override;
  void Clear() override;
  virtual int Set(const CRkTextCs& other);
  /// A null text gives 0 and leaves the object cleared.
  virtual int Set(int paramNum, const char* text);
  virtual int Set(const char* text);
  virtual int Set(const std::string& text);
  /// The text, or null when it is empty.
  virtual const char* GetValue() const;
  CRkText* Clone() const override;

  CRkTextCs& operator=(const CRkTextCs& other);
  bool operator==(const CRkTextCs& other) const;
  bool operator!=(const CRkTextCs& other) const { return !(*this == other); }

  /// Class GUID F77A3580-DF8F-4498-ADCE-B51CB46BF434.
  static CRkGuid Guid();

 private:
  int m_paramNum;
  std::string m_text;
};

template <typename T>
typename std::enable_if<std::is_same<T, int>::value || std::is_same<T, unsigned int>::value, CRkTextCs*>::type
CRkTextCs::NewInst(T value) {
  CRkTextCs* text = NewInst(-1, "");
  if (!text) return nullptr;
  try {
    std::ostringstream digits;
    digits.imbue(std::locale::classic());
    digits << value;
    if (text->Set(digits.str())) return text;
  } catch (...) {
  }
  text->Release(-1);
  return nullptr;
}

/// Catalogue message text: catalogue id and 32-bit message number, whose bits
/// 31-28 are its parameter count. Empty when the catalogue id is empty.
class ZTRUNTIME_EXPORT CRkTextMf : public CRkText {
 public:
  CRkTextMf();
  CRkTextMf(const char* mfi, unsigned int msgId);
  CRkTextMf(const CRkTextMf& other);
  ~CRkTextMf() override;

  static CRkTextMf* Alloc();
  static CRkTextMf* NewInst(const char* mfi, unsigned int msgId);
  static CRkTextMf* NewInst(const CRkTextMf& other);

  CRkGuid ObjGuid() const override;
  int IsEqual(const CRkText* other) const override;
  /// Changes nothing: 1 for a negative count or the number's own count.
  int SetParamNum(int paramNum) override;
  int ToXMLAux(XMLElement& element) override;
  int FromXMLAux(XMLElement& element) override;

  int GetParamNum() const override;
  int Eval(IRkTextEvaluator* evaluator, std::string& out, void* context) const override;
  int IsEmpty() const override;
  void Clear() override;
  virtual int Set(const CRkTextMf& other);
  /// A null or empty catalogue id gives 0 and leaves the object cleared.
  virtual int Set(const char* mfi, unsigned int msgId);
  virtual int SetMfi(const char* mfi);
  virtual void SetMsgId(unsigned int msgId);
  /// The catalogue id, or null when it is empty.
  virtual const char* GetMfi() const;
  virtual unsigned int GetMsgId() const;
  CRkText* Clone() const override;

  CRkTextMf& operator=(const CRkTextMf& other);
  bool operator==(const CRkTextMf& other) const;
  bool operator!=(const CRkTextMf& other) const { return !(*this == other); }

  /// Class GUID 3D047F46-5112-408b-AAA7-D8A19C4564F3.
  static CRkGuid Guid();

 private:
  std::string m_mfi;
  unsigned int m_msgId;
};

/// Composite text: element 0 is the format, elements 1..n its parameters.
/// Well formed when the format's count is 0 or more and exactly that many
/// parameters follow. The composite holds one reference to each element.
class ZTRUNTIME_EXPORT CRkTextFm : public CRkText {
 public:
  typedef std::vector<CZtAutoRef<CRkText>> Texts;

  CRkTextFm();
  CRkTextFm(va_list& params, CRkText* format);
  CRkTextFm(int paramNum, va_list& params, CRkText* format);
  explicit CRkTextFm(CRkText* format, ...);
  CRkTextFm(int paramNum, CRkText* format, ...);
  CRkTextFm(const CRkTextFm& other);
  ~CRkTextFm() override;

  static CRkTextFm* Alloc();
  static CRkTextFm* NewInst(int paramNum, va_list& params, CRkText* format);
  static CRkTextFm* NewInst(va_list& params, CRkText* format);
  static CRkTextFm* NewInst(int paramNum, CRkText* format, ...);
  static CRkTextFm* NewInst(CRkText* format, ...);
  static CRkTextFm* NewInst(const CRkTextFm& other);

  CRkGuid ObjGuid() const override;
  int IsEqual(const CRkText* other) const override;
  int SetParamNum(int paramNum) override;
  int ToXMLAux(XMLElement& element) override;
  int FromXMLAux(XMLElement& element) override;

  /// The composite's own count, not its format's.
  int GetParamNum() const override;
  /// Hands the format and the parameters to the evaluator; 0 when the
  /// format's count differs from the number of parameters. Catches all.
  int Eval(IRkTextEvaluator* evaluator, std::string& out, void* context) const override;
  int IsEmpty() const override;
  void Clear() override;
  /// Deep copy; a copy that is not well formed fails and clears.
  virtual int Set(const CRkTextFm& other);
  /// Reads exactly the format's count of CRkText* from `params`; a null
  /// before that count fails. On failure what was stored stays: discard it.
  virtual int Set(int paramNum, va_list& params, CRkText* format);
  virtual int Set(va_list& params, CRkText* format);
  virtual int Set(int paramNum, CRkText* format, ...);
  virtual int Set(CRkText* format, ...);
  virtual int Append(CRkText* text);
  /// Stores the own count, then 1 when well formed and not empty.
  virtual int AppendDone(int paramNum);
  /// Replaces parameter `index` (1 <= index < GetCount()).
  virtual int Replace(unsigned int index, CRkText* text);
  /// The element without a new reference; null when out of range.
  virtual const CRkText* Get(unsigned int index) const;
  virtual CRkText* Get(unsigned int index);
  virtual unsigned int GetCount() const;
  CRkText* Clone() const override;
  virtual int EvalAux(IRkTextEvaluator* evaluator, std::string& out, void* context) const;
  virtual int SetAuxCloneTextsAux(const Texts& texts);
  virtual int SetAuxCloneTexts(const Texts& texts);
  virtual int StoreRef(CRkText* text);
  virtual int SetAuxStoreTextRefsAux(va_list& params, CRkText* format);
  virtual int SetAuxStoreTextRefs(va_list& params, CRkText* format);
  /// -1 for an empty composite, else the count of element 0.
  virtual int GetFormatParamNum() const;
  virtual int FromXMLAuxGetEntries(XMLElement& texts);

  CRkTextFm& operator=(const CRkTextFm& other);
  bool operator==(const CRkTextFm& other) const;
  bool operator!=(const CRkTextFm& other) const { return !(*this == other); }

  /// Class GUID 85C840C7-9653-4c19-8386-BB2A7F3E10CC.
  static CRkGuid Guid();

 private:
  int IsWellFormed() const;

  int m_paramNum;
  Texts m_texts;
};

#endif
