// ZtVideoQuality.h: one preferred video quality of a layout, a cell or a tile.
#ifndef ZT_GUIENGINE_ZTVIDEOQUALITY_H
#define ZT_GUIENGINE_ZTVIDEOQUALITY_H

#include <QString>

/// A media format name and six integers that the tile matches a stream
/// against; their meaning is the tile's. Copyable; the holders own theirs.
class CZtVideoQuality {
 public:
  CZtVideoQuality() = default;
  CZtVideoQuality(const CZtVideoQuality&) = default;
  CZtVideoQuality& operator=(const CZtVideoQuality&) = default;
  ~CZtVideoQuality() = default;

  void SetFormat(const QString& format) { m_format = format; }
  QString GetFormat() const { return m_format; }
  void SetValue1(int v) { m_values[0] = v; }
  void SetValue2(int v) { m_values[1] = v; }
  void SetValue3(int v) { m_values[2] = v; }
  void SetValue4(int v) { m_values[3] = v; }
  void SetValue5(int v) { m_values[4] = v; }
  void SetValue6(int v) { m_values[5] = v; }
  int GetValue1() const { return m_values[0]; }
  int GetValue2() const { return m_values[1]; }
  int GetValue3() const { return m_values[2]; }
  int GetValue4() const { return m_values[3]; }
  int GetValue5() const { return m_values[4]; }
  int GetValue6() const { return m_values[5]; }

 private:
  QString m_format;
  int m_values[6] = {0, 0, 0, 0, 0, 0};
};

#endif
