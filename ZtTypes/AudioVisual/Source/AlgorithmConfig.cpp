// AlgorithmConfig.cpp: an analytics profile's configuration document and its walks.
#include "System/AlgorithmConfig.h"

#include "AvXml.h"
#include "System/RkException.h"
#include "System/ZtQueryInterface.h"

#include <cstdio>
#include <stdexcept>

namespace {

// The next element sibling of `element` under `parent`.
bool NextSibling(XMLElement& element, XMLElement& out) {
  XMLElement parent;
  element.GetParent(parent);
  // An element with no parent has no siblings to step to, so the walk ends.
  if (parent.IsEmpty() != 0) return false;
  return parent.GetNextElement(element, out) != 0;
}

}  // namespace

AlgorithmConfig::AlgorithmConfig() : m_pairWalk(0), m_verticesKnown(0), m_pointWalk(0) {
  // The object starts with an empty configuration whose root is also the selection, so pairs and
  // points can be added straight away.
  m_doc.Create();
  m_root.Create(m_doc, VIDEO_ANALYTICS::XML_TAG_ANALYTIC_CONFIG, nullptr);
  m_selection = m_root;
}

AlgorithmConfig::~AlgorithmConfig() {}

E_RESULT AlgorithmConfig::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

// Drops the walk states but not the cursors, which are read only after a walk has been started
// again. It also makes AddPoint look up its list afresh.
void AlgorithmConfig::EndWalks() {
  m_pairWalk = 0;
  m_verticesKnown = 0;
  m_pointWalk = 0;
}

void AlgorithmConfig::Clear() {
  EndWalks();
  try {
    // The handles go before the document whose nodes they name.
    m_selection = XMLElement();
    m_pairCursor = XMLElement();
    m_vertices = XMLElement();
    m_vertexCursor = XMLElement();
    // The new document and its root are complete before either member is replaced.
    XMLDocument fresh;
    fresh.Create();
    XMLElement root;
    root.Create(fresh, VIDEO_ANALYTICS::XML_TAG_ANALYTIC_CONFIG, nullptr);
    m_root = root;
    m_doc = fresh;
    m_selection = m_root;
  } catch (...) {
  }
}

// Replaces the document with the parsed text and selects its root. It does not end the walks, so
// callers do that first, either through Clear or with EndWalks.
void AlgorithmConfig::TakeDocument(const std::string& text) {
  XMLDocument parsed;
  parsed.CreateFromString(text.c_str());
  XMLElement root;
  // Parsing and this check come before any member changes, so a bad text leaves the old document
  // in place.
  if (parsed.GetFirstElement(root) == 0) throw std::runtime_error("no root");
  m_selection = XMLElement();
  m_pairCursor = XMLElement();
  m_vertices = XMLElement();
  m_vertexCursor = XMLElement();
  // The root moves to the new document before m_doc lets go of the old one.
  m_root = root;
  m_doc = parsed;
  m_selection = m_root;
}

int AlgorithmConfig::SetRootAttribute(const char* name, const std::string& value) {
  try {
    XMLAttribute attribute;
    // An existing attribute is rewritten in place, so setting a value twice does not add a second
    // attribute.
    if (m_root.GetAttributeByName(name, attribute) != 0) {
      attribute.SetAttributeValue(value.c_str());
    } else {
      AV_XML::SetAttribute(m_root, name, value);
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::GetRootAttribute(const char* name, std::string& value) {
  try {
    // The value is emptied first, so nothing of the caller's old text remains. The result is 1
    // unless something throws, and does not tell whether the attribute exists.
    value.clear();
    AV_XML::Attribute(m_root, name, value);
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::SetModeId(std::string id) {
  return SetRootAttribute(VIDEO_ANALYTICS::XML_TAG_MODE_ID, id);
}
int AlgorithmConfig::SetProfileName(std::string name) {
  return SetRootAttribute(VIDEO_ANALYTICS::XML_ATTRIB_PROFILE_NAME, name);
}
int AlgorithmConfig::SetPresetID(std::string id) {
  return SetRootAttribute(VIDEO_ANALYTICS::XML_ATTRIB_PRESET_ID, id);
}
int AlgorithmConfig::GetModeId(std::string& id) {
  return GetRootAttribute(VIDEO_ANALYTICS::XML_TAG_MODE_ID, id);
}
int AlgorithmConfig::GetProfileName(std::string& name) {
  return GetRootAttribute(VIDEO_ANALYTICS::XML_ATTRIB_PROFILE_NAME, name);
}
int AlgorithmConfig::GetPresetID(std::string& id) {
  return GetRootAttribute(VIDEO_ANALYTICS::XML_ATTRIB_PRESET_ID, id);
}

int AlgorithmConfig::SetLimit(const char* name, unsigned int value) {
  try {
    XMLElement limit;
    // The element is created on first use and rewritten afterwards, so repeated calls keep a
    // single limit of that name.
    if (!TYPES_XML::FindFirst(m_root, name, limit)) {
      limit = AV_XML::NewChild(m_root, name);
      m_root.AppendElement(limit);
    }
    limit.SetElementValue(std::to_string(value));
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::GetLimit(const char* name) {
  try {
    XMLElement limit;
    // A missing limit, one that cannot be read and a stored 0 all come back as 0.
    if (!TYPES_XML::FindFirst(m_root, name, limit)) return 0;
    return TYPES_XML::Int32(limit);
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::SetMinPoints(unsigned int points) {
  return SetLimit(VIDEO_ANALYTICS::XML_TAG_MIN_POINTS_PER_ZONE, points);
}
int AlgorithmConfig::SetMaxPoints(unsigned int points) {
  return SetLimit(VIDEO_ANALYTICS::XML_TAG_MAX_POINTS_PER_ZONE, points);
}
int AlgorithmConfig::GetMinPoints() { return GetLimit(VIDEO_ANALYTICS::XML_TAG_MIN_POINTS_PER_ZONE); }
int AlgorithmConfig::GetMaxPoints() { return GetLimit(VIDEO_ANALYTICS::XML_TAG_MAX_POINTS_PER_ZONE); }

int AlgorithmConfig::AddNew(const char* name) {
  // Without this, AddPoint would go on filling the point list of the item selected before.
  EndWalks();
  try {
    // A null or empty name adds nothing and only moves the selection back to the root.
    if (name == nullptr || *name == '\0') {
      m_selection = m_root;
      return 1;
    }
    // Items are gathered in a group named after them with an s: a first call with "Zone" creates
    // "Zones" under the root and puts a "Zone" in it, and a second call adds another to the same
    // group.
    const std::string groupName = std::string(name) + "s";
    XMLElement group;
    if (!TYPES_XML::FindFirst(m_root, groupName.c_str(), group)) {
      group = AV_XML::NewChild(m_root, groupName.c_str());
      m_root.AppendElement(group);
    }
    XMLElement item = AV_XML::NewChild(group, name);
    group.AppendElement(item);
    // The new item becomes the selection, so the AddPair and AddPoint calls that follow fill it.
    m_selection = item;
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::AddPair(const char* name, const char* value) {
  if (name == nullptr) return 0;
  try {
    // A pair is always appended, so using a name twice gives two elements and does not replace the
    // first.
    XMLElement pair = AV_XML::NewChild(m_selection, name, value);
    m_selection.AppendElement(pair);
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::AddPoint(const RkPoint& point) {
  try {
    // The list is looked up, or created, for the first point and then remembered until EndWalks,
    // so later points go straight to it.
    if (m_verticesKnown == 0) {
      XMLElement list;
      if (!TYPES_XML::FindFirst(m_selection, VIDEO_ANALYTICS::XML_TAG_POINTS_PARENT, list)) {
        list = AV_XML::NewChild(m_selection, VIDEO_ANALYTICS::XML_TAG_POINTS_PARENT);
        m_selection.AppendElement(list);
      }
      m_vertices = list;
      m_verticesKnown = 1;
    }
    XMLElement vertex = AV_XML::NewChild(m_vertices, VIDEO_ANALYTICS::XML_TAG_POINT);
    TYPES_XML::Append(vertex, VIDEO_ANALYTICS::XML_TAG_X_VALUE, std::to_string(point.x));
    TYPES_XML::Append(vertex, VIDEO_ANALYTICS::XML_TAG_Y_VALUE, std::to_string(point.y));
    // The vertex joins the list only when both coordinates are in it, so a failure on the way
    // leaves no half point behind.
    m_vertices.AppendElement(vertex);
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::SelectFirst(const char* name) {
  try {
    // A null or empty name is the way back to the root.
    if (name == nullptr || *name == '\0') {
      m_selection = m_root;
      return 1;
    }
    XMLElement found;
    // The search starts at the current selection, not at the root, so successive calls go deeper:
    // first a group, then an item in it.
    if (TYPES_XML::FindFirst(m_selection, name, found)) {
      m_selection = found;
      return 1;
    }
    // A miss also moves the selection to the root, so a caller that wants to stay where it was has
    // to find its way back.
    m_selection = m_root;
    return 0;
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::SelectNext() {
  try {
    XMLElement next;
    // No name is passed, so the sibling may be of another kind. At the end the result is 0 and the
    // selection stays on the last element.
    if (!NextSibling(m_selection, next)) return 0;
    m_selection = next;
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::IsPair(XMLElement& element) {
  try {
    // The results are not used; an element whose name or value cannot be read throws here and so
    // counts as no pair.
    element.GetLocalName();
    element.GetElementValue();
    XMLObject first;
    // An element with no content is a pair with an empty value. Otherwise the first significant
    // child alone decides.
    if (!AV_XML::FirstSignificantChild(element, first)) return 1;
    return first.GetObjectType() == 3 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Shared by GetFirstPair and GetNextPair. When found is true, m_pairCursor must already be on the
// element to test; from there it moves on until an element is a pair or none is left.
int AlgorithmConfig::PairFrom(bool found, std::string& name, std::string& value) {
  // Element children only: white space between them is no pair.
  while (found) {
    if (IsPair(m_pairCursor) != 0) {
      // Set on a hit and cleared at the end, which is how GetNextPair knows whether there is a
      // walk to continue. With a pair, a nested element and a pair, the calls give the first, the
      // third and then 0.
      m_pairWalk = 1;
      name = m_pairCursor.GetLocalName();
      value = m_pairCursor.GetElementValue();
      return 1;
    }
    XMLElement next;
    found = m_selection.GetNextElement(m_pairCursor, next) != 0;
    if (found) m_pairCursor = next;
  }
  m_pairWalk = 0;
  return 0;
}

int AlgorithmConfig::GetFirstPair(std::string& name, std::string& value) {
  try {
    XMLElement first;
    const bool found = m_selection.GetFirstElement(first) != 0;
    if (found) m_pairCursor = first;
    return PairFrom(found, name, value);
  } catch (...) {
    m_pairWalk = 0;
    return 0;
  }
}

int AlgorithmConfig::GetNextPair(std::string& name, std::string& value) {
  if (m_pairWalk == 0) return 0;
  try {
    XMLElement next;
    // The cursor is stepped under the current selection, so the selection has to stay the same for
    // the whole walk.
    const bool found = m_selection.GetNextElement(m_pairCursor, next) != 0;
    if (found) m_pairCursor = next;
    return PairFrom(found, name, value);
  } catch (...) {
    m_pairWalk = 0;
    return 0;
  }
}

int AlgorithmConfig::ExtractPoint(RkPoint& point) {
  try {
    XMLElement x;
    XMLElement y;
    if (!TYPES_XML::FindFirst(m_vertexCursor, VIDEO_ANALYTICS::XML_TAG_X_VALUE, x) ||
        !TYPES_XML::FindFirst(m_vertexCursor, VIDEO_ANALYTICS::XML_TAG_Y_VALUE, y))
      return 0;
    int xStatus = 0;
    int yStatus = 0;
    const unsigned int xValue = x.GetElementValueUint32(&xStatus);
    const unsigned int yValue = y.GetElementValueUint32(&yStatus);
    // The point is written only after both coordinates have been read, so a failure leaves the
    // caller's values untouched.
    if (xStatus != 1 || yStatus != 1) return 0;
    point.x = static_cast<unsigned short>(xValue);
    point.y = static_cast<unsigned short>(yValue);
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::GetFirstPoint(RkPoint& point) {
  try {
    XMLElement list;
    if (TYPES_XML::FindFirst(m_selection, VIDEO_ANALYTICS::XML_TAG_POINTS_PARENT, list)) {
      m_vertices = list;
      m_verticesKnown = 1;
    }
    if (m_verticesKnown == 0) return 0;
    XMLElement first;
    if (m_vertices.GetFirstElement(first) == 0) return 0;
    m_vertexCursor = first;
    // The walk is open before the vertex is read, so an unreadable first vertex gives 0 but
    // GetNextPoint can still move past it.
    m_pointWalk = 1;
    return ExtractPoint(point);
  } catch (...) {
    m_pointWalk = 0;
    return 0;
  }
}

int AlgorithmConfig::GetNextPoint(RkPoint& point) {
  if (m_pointWalk == 0) return 0;
  try {
    XMLElement next;
    if (m_vertices.GetNextElement(m_vertexCursor, next) == 0) {
      // Closing the walk here makes further calls return 0 at once until GetFirstPoint starts
      // another.
      m_pointWalk = 0;
      return 0;
    }
    m_vertexCursor = next;
    return ExtractPoint(point);
  } catch (...) {
    m_pointWalk = 0;
    return 0;
  }
}

RK_BOOL AlgorithmConfig::ToXML(XMLElement& element) {
  try {
    // Any other element is swapped for a new wrapper in the same document. The parameter is a
    // reference, so the caller's handle names the wrapper afterwards, and ToStr depends on that.
    if (element.GetLocalName() != VIDEO_ANALYTICS::XML_TAG_CONFIG) {
      XMLDocument doc;
      element.GetDocument(doc);
      XMLElement wrapper;
      wrapper.Create(doc, VIDEO_ANALYTICS::XML_TAG_CONFIG, nullptr);
      doc.AppendElement(wrapper);
      element = wrapper;
    }
    // The configuration lives in its own document, so it is written out as text and parsed again
    // into the target's document, which gives that one nodes of its own.
    std::string text;
    text << m_root;
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement copy;
    copy.CreateByXmlStr(doc, text.c_str());
    element.AppendElement(copy);
    return 1;
  } catch (const CRkException& e) {
    std::printf("%s\n", e.ToStr("Exception").c_str());
    return 0;
  } catch (...) {
    return 0;
  }
}

RK_BOOL AlgorithmConfig::FromXML(XMLElement& element) {
  // The old configuration is gone before the input is examined, so each failure below leaves an
  // empty one.
  Clear();
  try {
    XMLObject first;
    // The argument is the wrapper, whose own name is not checked; its first significant child must
    // be the configuration root.
    if (!AV_XML::FirstSignificantChild(element, first) || first.GetObjectType() != XMLObject::KIND_ELEMENT)
      return 0;
    XMLElement config;
    config.SetDOMObject(first.GetDOMObject());
    if (config.GetLocalName() != VIDEO_ANALYTICS::XML_TAG_ANALYTIC_CONFIG) return 0;
    // Going through text gives this object its own document, independent of the one the caller
    // passed.
    std::string text;
    text << config;
    TakeDocument(text);
    return 1;
  } catch (...) {
    Clear();
    return 0;
  }
}

int AlgorithmConfig::ToStr(const char* root, std::string& text) {
  try {
    XMLDocument doc;
    doc.Create();
    XMLElement element;
    element.Create(doc, root, nullptr);
    // Unless root is XML_TAG_CONFIG, ToXML replaces the element, so the text then starts with that
    // tag and not with the given name.
    if (ToXML(element) == 0) return 0;
    std::string out;
    out << element;
    // The caller's text changes only once the whole output is ready.
    text.swap(out);
    return 1;
  } catch (...) {
    return 0;
  }
}

int AlgorithmConfig::FromStr(const std::string& text) {
  Clear();
  try {
    XMLDocument doc;
    doc.CreateFromString(text.c_str());
    XMLElement first;
    if (doc.GetFirstElement(first) == 0) return 0;
    // The text's root is passed on as the wrapper, which is the shape ToStr writes.
    FromXML(first);
    return 1;
  } catch (...) {
    return 0;
  }
}

AlgorithmConfig& AlgorithmConfig::operator=(AlgorithmConfig& other) {
  if (&other == this) return *this;
  EndWalks();
  try {
    // Copying through text keeps the two objects from sharing nodes. The selection of the source
    // is not carried over: TakeDocument selects the new root.
    std::string text;
    text << other.m_root;
    TakeDocument(text);
  } catch (...) {
    // A failed copy leaves this object empty and does not restore its earlier content.
    Clear();
  }
  return *this;
}
