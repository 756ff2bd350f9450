// AlgorithmConfig.h: the configuration of one video-analytics profile, an XML document built and walked in
// place.
#ifndef ZT_AVTYPES_ALGORITHMCONFIG_H
#define ZT_AVTYPES_ALGORITHMCONFIG_H

#include "System/AlgorithmAlarm.h"
#include "System/RkPoint.h"
#include "System/XML.h"

namespace VIDEO_ANALYTICS {
const char* const XML_TAG_ANALYTIC_CONFIG = "analyticConfig";
const char* const XML_TAG_CONFIG = "config";
const char* const XML_TAG_MODE_ID = "type";
const char* const XML_ATTRIB_PRESET_ID = "preset_id";
const char* const XML_TAG_MIN_POINTS_PER_ZONE = "minPoints";
const char* const XML_TAG_MAX_POINTS_PER_ZONE = "maxPoints";
const char* const XML_TAG_POINTS_PARENT = "vertices";
const char* const XML_TAG_POINT = "vertex";
const char* const XML_TAG_X_VALUE = "x";
const char* const XML_TAG_Y_VALUE = "y";
}  // namespace VIDEO_ANALYTICS

/// A document rooted at "analyticConfig" with the profile's mode id, name
/// and preset id as root attributes, point limits, named groups of items,
/// name/value pairs and vertex lists, built and walked through a selected
/// element. The walks over child nodes pass over white-space text, so that
/// pretty-printed input reads as compact input does. XML: the object writes
/// itself into a "config" wrapper (made and appended to the caller's
/// document, the caller's handle re-pointed to it, when the caller's
/// element is not one) and reads from such a wrapper. Every operation
/// answers 0 for a failure instead of throwing. Not locked.
class ZTAVTYPES_EXPORT AlgorithmConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  AlgorithmConfig();
  ~AlgorithmConfig() override;

  /// 03E19297-7EBD-4433-9B1A-3319BBC18C29
  static CRkGuid Guid() { return CRkGuid(0x03E19297u, 0x7EBD, 0x4433, 0x9B1A3319BBC18C29ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual int SetModeId(std::string id);
  virtual int SetProfileName(std::string name);
  virtual int SetPresetID(std::string id);
  virtual int AddNew(const char* name);
  virtual int AddPair(const char* name, const char* value);
  virtual int SetMinPoints(unsigned int points);
  virtual int SetMaxPoints(unsigned int points);
  virtual int AddPoint(const RkPoint& point);
  virtual int GetModeId(std::string& id);
  virtual int GetProfileName(std::string& name);
  virtual int GetPresetID(std::string& id);
  virtual int SelectFirst(const char* name);
  virtual int SelectNext();
  virtual int GetFirstPair(std::string& name, std::string& value);
  virtual int GetNextPair(std::string& name, std::string& value);
  virtual int GetMaxPoints();
  virtual int GetMinPoints();
  virtual int GetFirstPoint(RkPoint& point);
  virtual int GetNextPoint(RkPoint& point);
  virtual void Clear();
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual int ToStr(const char* root, std::string& text);
  virtual int FromStr(const std::string& text);

  int IsPair(XMLElement& element);
  int ExtractPoint(RkPoint& point);
  /// A copy of the other's document; an object whose root is not its
  /// document's top element is copied from its root.
  AlgorithmConfig& operator=(AlgorithmConfig& other);

 private:
  AlgorithmConfig(const AlgorithmConfig&) = delete;
  void EndWalks();
  /// Replaces the document by `text` parsed, its top element the root.
  void TakeDocument(const std::string& text);
  int SetRootAttribute(const char* name, const std::string& value);
  int GetRootAttribute(const char* name, std::string& value);
  int SetLimit(const char* name, unsigned int value);
  int GetLimit(const char* name);
  /// The next pair from `candidate` on (itself included) among its siblings.
  int PairFrom(bool found, std::string& name, std::string& value);

  XMLDocument m_doc;
  XMLElement m_root;
  XMLElement m_selection;
  XMLElement m_pairCursor;
  int m_pairWalk;
  XMLElement m_vertices;
  int m_verticesKnown;
  XMLElement m_vertexCursor;
  int m_pointWalk;
};

#endif
