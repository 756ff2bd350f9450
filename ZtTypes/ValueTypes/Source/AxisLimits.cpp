// AxisLimits.cpp: the limits of the movements of a positioning device and their XML form.
#include "System/AxisLimits.h"

#include "System/ZtQueryInterface.h"
#include "AxisFields.h"
#include "System/XML.h"
#include "TypesXml.h"

namespace {

// Stores a minimum and a maximum for the translation and rotation of three axes, where NOT_SET
// marks a limit that has no value. This table ties each limit to its XML container, its element
// name and its accessors, and the AXIS_FIELDS templates walk it to write, read and merge limits.
// The same names occur in both containers, so the container is what tells "xMin" of a translation
// from "xMin" of a rotation. A new limit needs a row here as well as a line in Initialize and in
// operator=.
const AXIS_FIELDS::Field<AxisLimits> kFields[] = {
    {"translation", "xMin", &AxisLimits::GetXTranslationMin, &AxisLimits::SetXTranslationMin},
    {"translation", "xMax", &AxisLimits::GetXTranslationMax, &AxisLimits::SetXTranslationMax},
    {"translation", "yMin", &AxisLimits::GetYTranslationMin, &AxisLimits::SetYTranslationMin},
    {"translation", "yMax", &AxisLimits::GetYTranslationMax, &AxisLimits::SetYTranslationMax},
    {"translation", "zMin", &AxisLimits::GetZTranslationMin, &AxisLimits::SetZTranslationMin},
    {"translation", "zMax", &AxisLimits::GetZTranslationMax, &AxisLimits::SetZTranslationMax},
    {"rotation", "xMin", &AxisLimits::GetXRotationMin, &AxisLimits::SetXRotationMin},
    {"rotation", "xMax", &AxisLimits::GetXRotationMax, &AxisLimits::SetXRotationMax},
    {"rotation", "yMin", &AxisLimits::GetYRotationMin, &AxisLimits::SetYRotationMin},
    {"rotation", "yMax", &AxisLimits::GetYRotationMax, &AxisLimits::SetYRotationMax},
    {"rotation", "zMin", &AxisLimits::GetZRotationMin, &AxisLimits::SetZRotationMin},
    {"rotation", "zMax", &AxisLimits::GetZRotationMax, &AxisLimits::SetZRotationMax},
};

}  // namespace

// Defines the constant whose value stands in the class. The AXIS_FIELDS helpers compare with their
// own kNotSet, so the two must stay equal, or unset limits would be written and merged as real
// ones.
const int AxisLimits::NOT_SET;

// Starts with no limit set, so a getter called before its setter returns NOT_SET.
AxisLimits::AxisLimits() { AxisLimits::Initialize(); }

AxisLimits::~AxisLimits() {}

E_RESULT AxisLimits::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

// The setters store any value, without comparing a minimum with its maximum. Passing NOT_SET
// removes the limit.
void AxisLimits::SetXTranslationMin(int value) { m_xTranslationMin = value; }
int AxisLimits::GetXTranslationMin() { return m_xTranslationMin; }
void AxisLimits::SetXTranslationMax(int value) { m_xTranslationMax = value; }
int AxisLimits::GetXTranslationMax() { return m_xTranslationMax; }
void AxisLimits::SetYTranslationMin(int value) { m_yTranslationMin = value; }
int AxisLimits::GetYTranslationMin() { return m_yTranslationMin; }
void AxisLimits::SetYTranslationMax(int value) { m_yTranslationMax = value; }
int AxisLimits::GetYTranslationMax() { return m_yTranslationMax; }
void AxisLimits::SetZTranslationMin(int value) { m_zTranslationMin = value; }
int AxisLimits::GetZTranslationMin() { return m_zTranslationMin; }
void AxisLimits::SetZTranslationMax(int value) { m_zTranslationMax = value; }
int AxisLimits::GetZTranslationMax() { return m_zTranslationMax; }
void AxisLimits::SetXRotationMin(int value) { m_xRotationMin = value; }
int AxisLimits::GetXRotationMin() { return m_xRotationMin; }
void AxisLimits::SetXRotationMax(int value) { m_xRotationMax = value; }
int AxisLimits::GetXRotationMax() { return m_xRotationMax; }
void AxisLimits::SetYRotationMin(int value) { m_yRotationMin = value; }
int AxisLimits::GetYRotationMin() { return m_yRotationMin; }
void AxisLimits::SetYRotationMax(int value) { m_yRotationMax = value; }
int AxisLimits::GetYRotationMax() { return m_yRotationMax; }
void AxisLimits::SetZRotationMin(int value) { m_zRotationMin = value; }
int AxisLimits::GetZRotationMin() { return m_zRotationMin; }
void AxisLimits::SetZRotationMax(int value) { m_zRotationMax = value; }
int AxisLimits::GetZRotationMax() { return m_zRotationMax; }

void AxisLimits::Initialize() {
  m_xTranslationMin = NOT_SET;
  m_xTranslationMax = NOT_SET;
  m_yTranslationMin = NOT_SET;
  m_yTranslationMax = NOT_SET;
  m_zTranslationMin = NOT_SET;
  m_zTranslationMax = NOT_SET;
  m_xRotationMin = NOT_SET;
  m_xRotationMax = NOT_SET;
  m_yRotationMin = NOT_SET;
  m_yRotationMax = NOT_SET;
  m_zRotationMin = NOT_SET;
  m_zRotationMax = NOT_SET;
}

// Merges instead of replacing: limits unset in `source` keep their value here. With xMin 5 and
// xMax 10 here, and only xMax 20 set in `source`, the result is xMin 5 and xMax 20.
void AxisLimits::CopyValidLimits(AxisLimits& source) { AXIS_FIELDS::CopySet(kFields, source, *this); }

RK_BOOL AxisLimits::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

// Needs no reset of its own, because operator>> starts with Initialize.
RK_BOOL AxisLimits::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

// Unlike CopyValidLimits, this copies NOT_SET too, so a limit unset in `other` ends up unset here.
AxisLimits& AxisLimits::operator=(AxisLimits& other) {
  if (this != &other) {
    m_xTranslationMin = other.m_xTranslationMin;
    m_xTranslationMax = other.m_xTranslationMax;
    m_yTranslationMin = other.m_yTranslationMin;
    m_yTranslationMax = other.m_yTranslationMax;
    m_zTranslationMin = other.m_zTranslationMin;
    m_zTranslationMax = other.m_zTranslationMax;
    m_xRotationMin = other.m_xRotationMin;
    m_xRotationMax = other.m_xRotationMax;
    m_yRotationMin = other.m_yRotationMin;
    m_yRotationMax = other.m_yRotationMax;
    m_zRotationMin = other.m_zRotationMin;
    m_zRotationMax = other.m_zRotationMax;
  }
  return *this;
}

XMLElement& operator<<(XMLElement& element, AxisLimits& object) {
  // Unset limits are left out, but both containers are written even when they hold nothing.
  AXIS_FIELDS::Write(kFields, element, object);
  return element;
}

XMLElement& operator>>(XMLElement& element, AxisLimits& object) {
  // Read calls setters only for elements it finds, so limits from an earlier use would otherwise
  // remain.
  object.Initialize();
  AXIS_FIELDS::Read(kFields, element, object);
  return element;
}

// Returns a copy of `text` by value. A second << can't be chained to that temporary, since the
// left operand must be a modifiable std::string variable.
std::string operator<<(std::string& text, AxisLimits& object) {
  TYPES_XML::ElementText("axisLimits", object, text);
  return text;
}
