// MediaPair.h: a named pair of media qualities of one kind (primary and optional secondary).
#ifndef ZT_AVTYPES_MEDIAPAIR_H
#define ZT_AVTYPES_MEDIAPAIR_H

#include "System/AudioQuality.h"
#include "System/RkThrow.h"
#include "System/VideoQuality.h"
#include "System/XML.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"

#include <string>

namespace MEDIA_PAIR {
const char* const kThrowPoint = "AudioVisual/MediaPair";
const char* const XML_TAG_NAME = "name";
const char* const XML_TAG_PRIMARY = "primary";
const char* const XML_TAG_SECONDARY = "secondary";
}  // namespace MEDIA_PAIR

/// A name with a primary quality and an optional secondary one of class Q.
/// The qualities handed in are shared (the pair adds its own reference);
/// `Assign`, `operator=` and `Clone` copy them by cloning. XML: "name", then
/// "primary" and "secondary" when present, each holding the quality's own
/// form. Null arguments throw CRkException -7; the XML and text forms answer
/// 0 instead of throwing. The bare template creates no qualities when it
/// reads (its `AllocMediaQuality` makes nothing): `VideoPair` and
/// `AudioPair` do. Not locked.
template <class Q>
class ZTAVTYPES_EXPORT TMediaPair : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  TMediaPair() {}
  ~TMediaPair() override {
    m_secondary.Clear();
    m_primary.Clear();
  }

  /// D1CE4425-82D5-4523-9E8F-AE89891A06FE, the bare template's.
  CRkGuid ObjGuid() const override { return CRkGuid(0xD1CE4425u, 0x82D5, 0x4523, 0x9E8FAE89891A06FEull); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    return ZENTORR::QueryXmlInterface(*this, iid, out);
  }

  virtual int HasPrimary() const { return m_primary.IsEmpty() ? 0 : 1; }
  /// The primary quality with a reference for the caller; null when absent.
  virtual Q* GetPrimary() { return Handed(m_primary); }
  virtual void SetPrimary(Q* quality) {
    if (quality == nullptr)
      RkThrowInvalidArg("mediaQuality", "SetPrimary", __LINE__, MEDIA_PAIR::kThrowPoint);
    m_primary.RawPtrAssign(quality, 1);
  }
  virtual int HasSecondary() const { return m_secondary.IsEmpty() ? 0 : 1; }
  virtual Q* GetSecondary() { return Handed(m_secondary); }
  virtual void SetSecondary(Q* quality) {
    if (quality == nullptr)
      RkThrowInvalidArg("mediaQuality", "SetSecondary", __LINE__, MEDIA_PAIR::kThrowPoint);
    m_secondary.RawPtrAssign(quality, 1);
  }
  virtual int IsValidPair() const { return HasPrimary() != 0 && HasSecondary() != 0 ? 1 : 0; }
  virtual std::string GetName() { return m_name; }
  virtual void SetName(const char* name) {
    if (name == nullptr) RkThrowInvalidArg("name", "SetName", __LINE__, MEDIA_PAIR::kThrowPoint);
    m_name = name;
  }
  /// SetName, SetPrimary, then SetSecondary when `secondary` is given; a
  /// refused step leaves the steps before it done.
  virtual void Create(const char* name, Q* primary, Q* secondary) {
    SetName(name);
    SetPrimary(primary);
    if (secondary != nullptr) SetSecondary(secondary);
  }
  virtual void Clear() {
    m_primary.Clear();
    m_secondary.Clear();
    m_name.clear();
  }
  RK_BOOL ToXML(XMLElement& element) override {
    try {
      AppendText(element, MEDIA_PAIR::XML_TAG_NAME, m_name);
      WriteQuality(element, MEDIA_PAIR::XML_TAG_PRIMARY, m_primary);
      WriteQuality(element, MEDIA_PAIR::XML_TAG_SECONDARY, m_secondary);
      return 1;
    } catch (...) {
      return 0;
    }
  }
  /// Empties the pair, then reads; a quality that cannot be made is left
  /// out and the answer is still 1.
  RK_BOOL FromXML(XMLElement& element) override {
    try {
      Clear();
      XMLElement child;
      if (element.GetElementByNameIdx(MEDIA_PAIR::XML_TAG_NAME, 0, child) != 0)
        m_name = child.GetElementValue();
      ReadQuality(element, MEDIA_PAIR::XML_TAG_PRIMARY, m_primary);
      ReadQuality(element, MEDIA_PAIR::XML_TAG_SECONDARY, m_secondary);
      return 1;
    } catch (...) {
      return 0;
    }
  }
  virtual int ToStr(const char* root, std::string& text) {
    try {
      XMLDocument doc;
      doc.Create();
      XMLElement element;
      element.Create(doc, root, nullptr);
      ToXML(element);
      std::string out;
      out << element;
      text.swap(out);
      return 1;
    } catch (...) {
      return 0;
    }
  }
  /// Parses before anything changes: a text that does not parse leaves the
  /// pair as it was.
  virtual int FromStr(const char* root, std::string& text) {
    try {
      XMLDocument doc;
      doc.CreateFromString(text.c_str());
      XMLElement element;
      if (doc.GetElementByNameIdx(root, 0, element) == 0) {
        Clear();
        return 1;
      }
      FromXML(element);
      return 1;
    } catch (...) {
      return 0;
    }
  }
  virtual TMediaPair<Q>& operator=(TMediaPair<Q>& other) {
    if (&other != this) Assign(other);
    return *this;
  }
  virtual int operator==(TMediaPair<Q>& other) { return Compare(other); }
  /// Copies the name and clones each quality of `other` (each clone made
  /// before the old quality goes); a quality `other` lacks is released.
  virtual void Assign(TMediaPair<Q>& other) {
    m_name = other.m_name;
    CopyQuality(other.m_primary, m_primary);
    CopyQuality(other.m_secondary, m_secondary);
  }
  virtual int Compare(TMediaPair<Q>& other) {
    if (&other == this) return 1;
    if (m_name != other.m_name) return 0;
    if (HasPrimary() != other.HasPrimary()) return 0;
    if (HasPrimary() != 0 && m_primary->Compare(*other.m_primary.Raw()) == 0) return 0;
    if (HasSecondary() != other.HasSecondary()) return 0;
    if (HasSecondary() == 0) return 1;
    return m_secondary->Compare(*other.m_secondary.Raw()) != 0 ? 1 : 0;
  }
  /// A new bare pair (never a subclass) given `source` through Assign; the
  /// caller owns its one reference.
  virtual TMediaPair<Q>* Clone(TMediaPair<Q>& source) {
    CZtAutoRef<TMediaPair<Q>> copy(new TMediaPair<Q>(), 0);
    copy->Assign(source);
    TMediaPair<Q>* out = copy.Raw();
    copy.Raw() = nullptr;
    return out;
  }
  virtual TMediaPair<Q>* Clone() { return Clone(*this); }
  /// An empty quality of the pair's kind for the reader: none here.
  virtual int AllocMediaQuality(MediaQuality** /*quality*/) { return 0; }

 private:
  TMediaPair(const TMediaPair&) = delete;

  static void AppendText(XMLElement& element, const char* name, const std::string& text) {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement child;
    child.Create(doc, name, text.c_str());
    element.AppendElement(child);
  }

  static Q* Handed(CZtAutoRef<Q>& held) {
    if (held.IsEmpty()) return nullptr;
    held->AddRef(1);
    return held.Raw();
  }

  static void WriteQuality(XMLElement& element, const char* name, CZtAutoRef<Q>& held) {
    if (held.IsEmpty()) return;
    CZtAutoRef<Q> quality(held.Raw(), 1);
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement child;
    child.Create(doc, name, nullptr);
    quality->ToXML(child);
    element.AppendElement(child);
  }

  void ReadQuality(XMLElement& element, const char* name, CZtAutoRef<Q>& held) {
    XMLElement child;
    if (element.GetElementByNameIdx(name, 0, child) == 0) return;
    MediaQuality* made = nullptr;
    AllocMediaQuality(&made);
    if (made == nullptr) return;
    CZtAutoRef<MediaQuality> quality(made, 0);
    // The library map decides which class the loader makes: hold nothing
    // but a Q.
    if (!made->ObjGuid().IsEqual(Q::Guid())) return;
    made->FromXML(child);
    held.RawPtrAssign(static_cast<Q*>(made), 1);
  }

  static void CopyQuality(CZtAutoRef<Q>& from, CZtAutoRef<Q>& to) {
    if (from.IsEmpty()) {
      to.Clear();
      return;
    }
    MediaQuality* copy = from->Clone();
    to = static_cast<Q*>(copy);
  }

  CZtAutoRef<Q> m_primary;
  CZtAutoRef<Q> m_secondary;
  std::string m_name;
};

// Built once, in the audio-visual types library; other libraries reach the
// pairs through their virtual operations only.
extern template class TMediaPair<VideoQuality>;
extern template class TMediaPair<AudioQuality>;

#endif
