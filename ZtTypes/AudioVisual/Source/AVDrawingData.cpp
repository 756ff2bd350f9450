// AVDrawingData.cpp: the overlay shapes of a frame and their payload.
#include "System/AVDrawingData.h"

#include "AvItem.h"

#include <new>

AVDrawingData::AVDrawingData() : m_buffer(nullptr), m_capacity(0) {}

AVDrawingData::AVDrawingData(const AVDrawingData& other)
    : Zentorr<DynamicRef<MultiLock>>(),
      IAVUserData(),
      m_primitives(other.m_primitives),
      m_buffer(nullptr),
      m_capacity(0) {}

AVDrawingData::~AVDrawingData() {
  delete[] m_buffer;
  m_primitives.clear();
}

E_RESULT AVDrawingData::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return AV_ITEM::QueryItem<Zentorr<DynamicRef<MultiLock>>>(*this, iid, out);
}

AVDrawingData& AVDrawingData::operator=(const AVDrawingData& other) {
  if (&other == this) return *this;
  std::vector<CZtAutoRef<DrawingPrimitive>> shared(other.m_primitives);
  m_primitives.swap(shared);
  delete[] m_buffer;
  m_buffer = nullptr;
  m_capacity = 0;
  return *this;
}

unsigned int AVDrawingData::GetNumberPrimitives() { return static_cast<unsigned int>(m_primitives.size()); }

DrawingPrimitive* AVDrawingData::GetPrimitive(unsigned int index) {
  if (index >= m_primitives.size()) return nullptr;
  DrawingPrimitive* primitive = m_primitives[index].Raw();
  primitive->AddRef(1);
  return primitive;
}

AVDrawingData::iterator AVDrawingData::begin() { return m_primitives.begin(); }
AVDrawingData::const_iterator AVDrawingData::begin() const { return m_primitives.begin(); }
AVDrawingData::iterator AVDrawingData::end() { return m_primitives.end(); }
AVDrawingData::const_iterator AVDrawingData::end() const { return m_primitives.end(); }

DrawingPrimitive* AVDrawingData::AddPrimitive(DrawingPrimitive::PRIMITIVE_TYPE type) {
  DrawingPrimitive* primitive = new (std::nothrow) DrawingPrimitive();
  if (primitive == nullptr) return nullptr;
  primitive->SetPrimitiveType(type);
  if (AddPrimitive(primitive) == 0) {
    primitive->Release(-1);
    return nullptr;
  }
  return primitive;
}

int AVDrawingData::AddPrimitive(DrawingPrimitive* primitive) {
  if (primitive == nullptr) return 0;
  try {
    m_primitives.push_back(CZtAutoRef<DrawingPrimitive>(primitive, 1));
    return 1;
  } catch (...) {
    return 0;
  }
}

void AVDrawingData::Reset() { m_primitives.clear(); }

int AVDrawingData::ToData(unsigned char** data, unsigned int* length) {
  if (data == nullptr || length == nullptr) return 0;
  *length = 0;
  if (m_primitives.empty()) {
    *data = m_buffer;
    return 1;
  }
  unsigned long long total = 0;
  for (const auto& primitive : m_primitives) total += primitive->LengthToEncode();
  if (total > 0xFFFFFFFFull) return 0;
  if (m_capacity < total) {
    delete[] m_buffer;
    m_capacity = 0;
    m_buffer = new (std::nothrow) unsigned char[total];
    if (m_buffer == nullptr) return 0;
    m_capacity = static_cast<RK_UINT32>(total);
  }
  unsigned int at = 0;
  for (const auto& primitive : m_primitives) {
    if (primitive->Encode(m_buffer + at, m_capacity - at) == 0) return 0;
    at += primitive->LengthToEncode();
  }
  *data = m_buffer;
  *length = at;
  return 1;
}

int AVDrawingData::FromData(const unsigned char* data, unsigned int length) {
  if (data == nullptr) return 0;
  Reset();
  try {
    unsigned int at = 0;
    while (at < length) {
      CZtAutoRef<DrawingPrimitive> primitive(new DrawingPrimitive(), 0);
      if (primitive->Decode(data + at, length - at) == 0) {
        Reset();
        return 0;
      }
      m_primitives.push_back(primitive);
      at += primitive->LengthToEncode();
    }
    return 1;
  } catch (...) {
    Reset();
    return 0;
  }
}
