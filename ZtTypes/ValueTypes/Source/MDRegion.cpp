// MDRegion.cpp: a motion-detection zone, its mask and its XML form.
#include "System/MDRegion.h"

#include "System/ZtQueryInterface.h"
#include "System/Base64.h"
#include "System/RkStrToNum.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "TypesXml.h"

#include <cstring>
#include <new>

namespace {

const char* const kSrc = "Source/MDRegion";
const char* const kCatalogue = "System/MsgSystemGen";

void AppendCoordinate(XMLElement& element, const char* position, unsigned int row, unsigned int column) {
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement coordinate;
  coordinate.Create(doc, "coordinate", nullptr);
  XMLAttribute attribute;
  attribute.Create(coordinate, "position", position);
  coordinate.AddAttribute(attribute);
  TYPES_XML::Append(coordinate, "row", std::to_string(row));
  TYPES_XML::Append(coordinate, "column", std::to_string(column));
  element.AppendElement(coordinate);
}

// A rectangle a peer may describe: corners in order and no more cells than
// a detection grid can have, so that its mask stays small.
bool Acceptable(unsigned int ulRow, unsigned int ulColumn, unsigned int lrRow, unsigned int lrColumn) {
  if (lrRow < ulRow || lrColumn < ulColumn) return false;
  const unsigned long long cells =
      static_cast<unsigned long long>(lrRow - ulRow) * static_cast<unsigned long long>(lrColumn - ulColumn);
  return cells <= MDRegion::MAX_CELLS;
}

}  // namespace

const unsigned int MDRegion::MAX_CELLS;

MDRegion::MDRegion()
    : m_ulRow(0),
      m_ulColumn(0),
      m_lrRow(0),
      m_lrColumn(0),
      m_sensitivity(0),
      m_threshold(2),
      m_maskLength(0),
      m_alarmEnabled(0) {
  MDRegion::SetThreshold(0);
}

MDRegion::MDRegion(unsigned int ulRow, unsigned int ulColumn, unsigned int lrRow, unsigned int lrColumn,
                   unsigned int sensitivity, unsigned int threshold, unsigned char* mask,
                   unsigned int maskLength)
    : MDRegion() {
  MDRegion::SetUpperLeft(ulRow, ulColumn);
  MDRegion::SetLowerRight(lrRow, lrColumn);
  MDRegion::SetSensitivity(sensitivity);
  MDRegion::SetThreshold(threshold);
  MDRegion::SetMask(mask, maskLength);
  m_alarmEnabled = 0;
}

MDRegion::~MDRegion() {}

E_RESULT MDRegion::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void MDRegion::SetUpperLeft(unsigned int row, unsigned int column) {
  m_ulRow = row;
  m_ulColumn = column;
}

void MDRegion::SetLowerRight(unsigned int row, unsigned int column) {
  m_lrRow = row;
  m_lrColumn = column;
}

void MDRegion::SetSensitivity(unsigned int sensitivity) { m_sensitivity = sensitivity; }

void MDRegion::SetThreshold(unsigned int threshold) { m_threshold = threshold < 2 ? 2 : threshold; }

void MDRegion::SetMask(const unsigned char* bytes, unsigned int length) {
  m_mask.reset();
  m_maskLength = 0;
  if (length != MaskLength()) RkThrowInvalidArg("length", "MDRegion::SetMask", __LINE__, kSrc);
  if (length == 0) return;
  if (bytes == nullptr) RkThrowInvalidArg("mask", "MDRegion::SetMask", __LINE__, kSrc);
  std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[length]);
  if (!copy) RkThrowStdException(__LINE__, kSrc);
  std::memcpy(copy.get(), bytes, length);
  m_mask = std::move(copy);
  m_maskLength = length;
}

void MDRegion::SetName(const char* name) {
  if (name == nullptr) RkThrowInvalidArg("name", "MDRegion::SetName", __LINE__, kSrc);
  m_name = name;
}

void MDRegion::SetZoneAlarmEnabled(int enabled) { m_alarmEnabled = enabled; }

void MDRegion::SetAlarmState(int state) { SetZoneAlarmEnabled(state); }

void MDRegion::GetUpperLeft(unsigned int* row, unsigned int* column) {
  if (row != nullptr) *row = m_ulRow;
  if (column != nullptr) *column = m_ulColumn;
}

void MDRegion::GetLowerRight(unsigned int* row, unsigned int* column) {
  if (row != nullptr) *row = m_lrRow;
  if (column != nullptr) *column = m_lrColumn;
}

unsigned int MDRegion::GetSensitivity() { return m_sensitivity; }

unsigned int MDRegion::GetThreshold() { return m_threshold; }

void MDRegion::GetMask(unsigned char** bytes, unsigned int* length) {
  if (bytes == nullptr || length == nullptr) return;
  const unsigned int n = MaskLength();
  std::unique_ptr<unsigned char[]> copy = MaskCopy(n);
  if (!copy) return;
  *bytes = copy.release();
  *length = n;
}

std::string MDRegion::GetName() { return m_name; }

int MDRegion::GetZoneAlarmEnabled() { return m_alarmEnabled; }

int MDRegion::GetAlarmState() { return GetZoneAlarmEnabled(); }

MDRegion& MDRegion::operator=(MDRegion& other) {
  if (this != &other) Assign(other);
  return *this;
}

void MDRegion::Assign(MDRegion& source) {
  if (this == &source) return;
  m_ulRow = source.m_ulRow;
  m_ulColumn = source.m_ulColumn;
  m_lrRow = source.m_lrRow;
  m_lrColumn = source.m_lrColumn;
  m_sensitivity = source.m_sensitivity;
  m_threshold = source.m_threshold;
  m_name = source.m_name;
  m_alarmEnabled = source.m_alarmEnabled;
  const unsigned int n = MaskLength();
  if (n == 0) return;
  std::unique_ptr<unsigned char[]> copy = source.MaskCopy(n);
  if (!copy) RkThrowStdException(__LINE__, kSrc);
  m_mask = std::move(copy);
  m_maskLength = n;
}

RK_BOOL MDRegion::ToXML(XMLElement& element) {
  element << *this;
  return 1;
}

RK_BOOL MDRegion::FromXML(XMLElement& element) {
  element >> *this;
  return 1;
}

unsigned int MDRegion::MaskLength() {
  const unsigned int cells = (m_lrRow - m_ulRow) * (m_lrColumn - m_ulColumn);
  return cells / 8 + (cells % 8 != 0 ? 1 : 0);
}

std::unique_ptr<unsigned char[]> MDRegion::MaskCopy(unsigned int length) const {
  std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[length]);
  if (!copy) return copy;
  const unsigned int kept = m_mask ? (m_maskLength < length ? m_maskLength : length) : 0;
  if (kept != 0) std::memcpy(copy.get(), m_mask.get(), kept);
  if (length > kept) std::memset(copy.get() + kept, 0, length - kept);
  return copy;
}

XMLElement& operator<<(XMLElement& element, MDRegion& region) {
  AppendCoordinate(element, "upperLeft", region.m_ulRow, region.m_ulColumn);
  AppendCoordinate(element, "lowerRight", region.m_lrRow, region.m_lrColumn);
  TYPES_XML::Append(element, "sensitivity", std::to_string(region.m_sensitivity));
  TYPES_XML::Append(element, "threshold", std::to_string(region.m_threshold));
  if (!region.m_name.empty()) TYPES_XML::Append(element, "name", region.m_name);

  std::string mask;
  const unsigned int n = region.MaskLength();
  if (n != 0 && region.m_mask) {
    std::unique_ptr<unsigned char[]> bytes = region.MaskCopy(n);
    if (!bytes) RkThrowStdException(__LINE__, kSrc);
    char* text = nullptr;
    const int result = Base64::Encode(bytes.get(), n, &text, nullptr);
    std::unique_ptr<char[]> held(text);
    if (result != 1) {
      const std::string code = ZENTORR::ToStdStr(result);
      RkThrow<0x2300753D>(-6, kCatalogue, __LINE__, kSrc, "Base64::Encode", code.c_str());
    }
    mask = text;
  }
  TYPES_XML::Append(element, "mask", mask);
  TYPES_XML::Append(element, "alarmEnabled", TYPES_XML::Signed(region.m_alarmEnabled));
  TYPES_XML::Append(element, "alarmState", region.m_alarmEnabled != 0 ? "1" : "0");
  return element;
}

XMLElement& operator>>(XMLElement& element, MDRegion& region) {
  unsigned int corner[4] = {region.m_ulRow, region.m_ulColumn, region.m_lrRow, region.m_lrColumn};
  bool cornersRead = false;
  for (XMLElement& coordinate : TYPES_XML::SubtreeElements(element, "coordinate")) {
    XMLAttribute attribute;
    if (coordinate.GetAttributeByName("position", attribute) == 0) continue;
    const std::string position = attribute.GetAttributeValue();
    unsigned int* at = nullptr;
    if (position == "upperLeft") {
      at = &corner[0];
    } else if (position == "lowerRight") {
      at = &corner[2];
    } else {
      continue;
    }
    // A missing row or column keeps the value held.
    XMLElement value;
    if (TYPES_XML::FindFirst(coordinate, "row", value)) at[0] = TYPES_XML::Uint32(value);
    if (TYPES_XML::FindFirst(coordinate, "column", value)) at[1] = TYPES_XML::Uint32(value);
    cornersRead = true;
  }
  if (cornersRead) {
    if (!Acceptable(corner[0], corner[1], corner[2], corner[3]))
      RkThrowInvalidArg("coordinate", "MDRegion::FromXML", __LINE__, kSrc);
    region.m_ulRow = corner[0];
    region.m_ulColumn = corner[1];
    region.m_lrRow = corner[2];
    region.m_lrColumn = corner[3];
  }

  XMLElement found;
  if (TYPES_XML::Lookup(element, "sensitivity", found)) region.m_sensitivity = TYPES_XML::Uint32(found);
  if (TYPES_XML::Lookup(element, "threshold", found)) region.SetThreshold(TYPES_XML::Uint32(found));
  if (TYPES_XML::Lookup(element, "name", found)) region.m_name = found.GetElementValue();
  if (TYPES_XML::Lookup(element, "mask", found)) {
    const std::string text = found.GetElementValue();
    unsigned char* bytes = nullptr;
    int length = 0;
    const int result = Base64::Decode(text.c_str(), static_cast<unsigned int>(text.size()), &bytes, &length);
    std::unique_ptr<unsigned char[]> held(bytes);
    // A mask that does not decode leaves the one held; one that does must
    // fit the corners.
    if (result == 1) region.SetMask(bytes, static_cast<unsigned int>(length));
  }
  if (TYPES_XML::Lookup(element, "alarmState", found)) region.m_alarmEnabled = TYPES_XML::Flag(found);
  if (TYPES_XML::Lookup(element, "alarmEnabled", found)) region.m_alarmEnabled = TYPES_XML::Flag(found);
  return element;
}
