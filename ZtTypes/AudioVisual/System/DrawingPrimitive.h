// DrawingPrimitive.h: one overlay shape of a video frame (line, polygon, text, marker, arrow).
#ifndef ZT_AVTYPES_DRAWINGPRIMITIVE_H
#define ZT_AVTYPES_DRAWINGPRIMITIVE_H

#include "System/RkPoint.h"
#include "System/Zentorr.h"
#include "ZtAvTypesExport.h"

#include <string>
#include <vector>

/// A shape: type (0 to 9), points, draw colour and, by type, a fill colour
/// (3, 5), a text of at most 255 bytes (6), an object type of 0 to 3 (7) or a
/// direction (8). Its encoded form is type, object id, point count, points
/// (x then y, big-endian 16-bit), draw colour and the per-type byte (and the
/// text). The form comes from cameras: decoding reads only the bytes it is
/// given, and at most 255 points are encoded. Every failure is a result of
/// 0; nothing throws. Answers IZentorr only.
class ZTAVTYPES_EXPORT DrawingPrimitive : public Zentorr<DynamicRef<MultiLock>> {
 public:
  enum PRIMITIVE_TYPE : int {};
  enum PRIMITIVE_COLOR : int {};
  enum OBJECT_TYPE : int {};
  enum DIRECTION : int {};
  typedef std::vector<RkPoint>::iterator iterator;
  typedef std::vector<RkPoint>::const_iterator const_iterator;

  /// The longest encoded primitive: 255 points and 255 bytes of text.
  static const unsigned int kMaxEncodedLength = 5 + 4 * 255 + 255;

  DrawingPrimitive();
  DrawingPrimitive(const DrawingPrimitive& other);
  ~DrawingPrimitive() override;

  /// 31CA4892-98B2-4980-BDF5-3CFE9D0E7743
  static CRkGuid Guid() { return CRkGuid(0x31CA4892u, 0x98B2, 0x4980, 0xBDF53CFE9D0E7743ull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  virtual PRIMITIVE_TYPE GetPrimitiveType() const;
  virtual unsigned int GetNumberOfPoints() const;
  virtual int GetPoint(unsigned int index, RkPoint& point) const;
  virtual PRIMITIVE_COLOR GetDrawColor() const;
  virtual int GetText(std::string& text) const;
  virtual PRIMITIVE_COLOR GetFillColor() const;
  virtual unsigned char GetObjectId() const;
  virtual OBJECT_TYPE GetObjectType() const;
  virtual DIRECTION GetDirection() const;
  virtual iterator begin();
  virtual const_iterator begin() const;
  virtual iterator end();
  virtual const_iterator end() const;
  /// Types 1 to 9 are kept, any other value becomes 0.
  virtual void SetPrimitiveType(PRIMITIVE_TYPE type);
  virtual int AddPoint(unsigned short x, unsigned short y);
  virtual int AddPoint(const RkPoint& point);
  virtual void SetDrawColor(PRIMITIVE_COLOR color);
  virtual int SetText(const std::string& text);
  virtual void SetFillColor(PRIMITIVE_COLOR color);
  virtual void SetObjectId(unsigned char id);
  virtual void SetObjectType(OBJECT_TYPE type);
  virtual void SetDirection(DIRECTION direction);
  virtual void Reset();
  virtual unsigned int LengthToEncode() const;
  virtual int Encode(unsigned char* buffer, unsigned int size) const;
  /// Decode of at most kMaxEncodedLength bytes: the caller vouches for them.
  /// Prefer the bounded form.
  virtual int Decode(const unsigned char* data);
  virtual DrawingPrimitive& operator=(const DrawingPrimitive& other);
  virtual int IsValidPrimitive() const;

  /// Decode reading nothing beyond `length` bytes: a primitive that claims
  /// more points or text than are there is refused.
  int Decode(const unsigned char* data, unsigned int length);

 private:
  PRIMITIVE_TYPE m_type;
  std::vector<RkPoint> m_points;
  PRIMITIVE_COLOR m_drawColor;
  std::string m_text;
  PRIMITIVE_COLOR m_fillColor;
  unsigned char m_objectId;
  OBJECT_TYPE m_objectType;
  DIRECTION m_direction;
};

#endif
