// AxisParameters.cpp: one value per movement of a positioning device and its XML form.
#include "System/AxisParameters.h"

#include "System/ZtQueryInterface.h"
#include "AxisFields.h"
#include "System/XML.h"
#include "TypesXml.h"

namespace {

// Stores one value for the translation and one for the rotation of each of three axes, with
// NOT_SET marking a missing value. The table links each value to its XML place and accessors, and
// the AXIS_FIELDS templates use it for writing, reading and merging. Rows are written in table
// order within their container, so reordering them changes the XML.
const AXIS_FIELDS::Field<AxisParameters> kFields[] = {
    {"translation", "x", &AxisParameters::GetXTranslation, &AxisParameters::SetXTranslation},
    {"translation", "y", &AxisParameters::GetYTranslation, &AxisParameters::SetYTranslation},
    {"translation", "z", &AxisParameters::GetZTranslation, &AxisParameters::SetZTranslation},
    {"rotation", "x", &AxisParameters::GetXRotation, &AxisParameters::SetXRotation},
    {"rotation", "y", &AxisParameters::GetYRotation, &AxisParameters::SetYRotation},
    {"rotation", "z", &AxisParameters::GetZRotation, &AxisParameters::SetZRotation},
};

}  // namespace

// Must equal AXIS_FIELDS::kNotSet, which the shared helpers test to recognise a missing value.
const int AxisParameters::NOT_SET;

AxisParameters::AxisParameters() { AxisParameters::Initialize(); }

AxisParameters::~AxisParameters() {}

E_RESULT AxisParameters::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void AxisParameters::SetXTranslation(int value) { m_xTranslation = value; }
int AxisParameters::GetXTranslation() { return m_xTranslation; }
void AxisParameters::SetYTranslation(int value) { m_yTranslation = value; }
int AxisParameters::GetYTranslation() { return m_yTranslation; }
void AxisParameters::SetZTranslation(int value) { m_zTranslation = value; }
int AxisParameters::GetZTranslation() { return m_zTranslation; }
void AxisParameters::SetXRotation(int value) { m_xRotation = value; }
int AxisParameters::GetXRotation() { return m_xRotation; }
void AxisParameters::SetYRotation(int value) { m_yRotation = value; }
int AxisParameters::GetYRotation() { return m_yRotation; }
void AxisParameters::SetZRotation(int value) { m_zRotation = value; }
int AxisParameters::GetZRotation() { return m_zRotation; }

// Shared by the constructor and operator>>; a field left out here would start with an
// indeterminate value.
void AxisParameters::Initialize() {
  m_xTranslation = NOT_SET;
  m_yTranslation = NOT_SET;
  m_zTranslation = NOT_SET;
  m_xRotation = NOT_SET;
  m_yRotation = NOT_SET;
  m_zRotation = NOT_SET;
}

void AxisParameters::CopyValidParameters(AxisParameters& source) {
  // Only values set in `source` are taken over. If `source` has just y = 7, then y becomes 7 and
  // the other five stay.
  AXIS_FIELDS::CopySet(kFields, source, *this);
}

RK_BOOL AxisParameters::ToXML(XMLElement& element) { return TYPES_XML::Write(element, *this); }

RK_BOOL AxisParameters::FromXML(XMLElement& element) { return TYPES_XML::Read(element, *this); }

// A full copy, missing values included, in contrast to CopyValidParameters.
AxisParameters& AxisParameters::operator=(AxisParameters& other) {
  if (this != &other) {
    m_xTranslation = other.m_xTranslation;
    m_yTranslation = other.m_yTranslation;
    m_zTranslation = other.m_zTranslation;
    m_xRotation = other.m_xRotation;
    m_yRotation = other.m_yRotation;
    m_zRotation = other.m_zRotation;
  }
  return *this;
}

XMLElement& operator<<(XMLElement& element, AxisParameters& object) {
  // With only the x translation set to 100, "translation" holds one "x" of 100 and "rotation" is
  // written empty.
  AXIS_FIELDS::Write(kFields, element, object);
  return element;
}

XMLElement& operator>>(XMLElement& element, AxisParameters& object) {
  // Makes the result depend on the XML alone: elements that are absent end as NOT_SET.
  object.Initialize();
  AXIS_FIELDS::Read(kFields, element, object);
  return element;
}

// The text is put into `text` itself, and the return value is a separate copy of it.
std::string operator<<(std::string& text, AxisParameters& object) {
  TYPES_XML::ElementText("axisParameters", object, text);
  return text;
}
