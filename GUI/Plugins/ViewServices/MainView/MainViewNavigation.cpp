// MainViewNavigation.cpp: the highlight's steps from tile to tile inside a monitor's layout, and
// from monitor to monitor over the wall, chosen by direction and distance on the wall map.
#include "DUIMainWindowPlugin.h"

#include "System/DataStore.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {

/// Per layout, the 1-based tile that covers each quarter-by-quarter cell of the screen; row 0 is the
/// top row, column 0 the left column.
const int channelMap[10][4][4] = {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
                                  {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
                                  {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}},
                                  {{1, 2, 2, 3}, {4, 5, 5, 6}, {4, 5, 5, 6}, {7, 8, 8, 9}},
                                  {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}},
                                  {{1, 1, 1, 2}, {1, 1, 1, 3}, {1, 1, 1, 3}, {4, 5, 5, 6}},
                                  {{1, 2, 3, 4}, {5, 6, 6, 7}, {8, 6, 6, 9}, {10, 11, 12, 13}},
                                  {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 4, 5, 6}, {7, 8, 9, 10}},
                                  {{1, 2, 3, 4}, {5, 6, 7, 8}, {5, 6, 7, 8}, {9, 10, 11, 12}},
                                  {{1, 2, 2, 3}, {1, 2, 2, 3}, {4, 5, 5, 6}, {4, 5, 5, 6}}};

// The joystick must point roughly the way the highlight left its layout.
constexpr double kDirectionGate = 45.0;
constexpr double kFirstSweep = 30.0;
constexpr double kSweepStep = 10.0;
constexpr int kSweepPasses = 4;
// The slope that stands for a vertical ray.
constexpr double kVertical = 1e6;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Far above the rounding of the angles, far below any difference between monitors.
constexpr double kSpareDegrees = 1e-6;

using Grid = int[4][4];

bool InRow(const Grid& grid, int row, int tile) {
  return std::find(std::begin(grid[row]), std::end(grid[row]), tile) != std::end(grid[row]);
}

bool InColumn(const Grid& grid, int column, int tile) {
  for (const auto& row : grid) {
    if (row[column] == tile) return true;
  }
  return false;
}

/// Both on the same side of 0, where 0 counts for either side.
bool SameSide(double a, double b) { return (a <= 0 && b <= 0) || (a >= 0 && b >= 0); }

}  // namespace

int CDUIMainWindowPlugin::GetNextChannel(int key, int nChannel, int nLayout) {
  if (nLayout < 1 || nLayout > 9) return 0;
  const Grid& grid = channelMap[nLayout];
  int dRow = 0;
  int dColumn = 0;
  switch (key) {
    case Qt::Key_Left:
      dColumn = -1;
      break;
    case Qt::Key_Right:
      dColumn = 1;
      break;
    case Qt::Key_Up:
      dRow = -1;
      break;
    case Qt::Key_Down:
      dRow = 1;
      break;
    default:
      return 0;
  }
  // The walk starts at the tile's top-left cell, so a large tile is left along its top row and its
  // left column.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (grid[row][column] != nChannel) continue;
      for (int r = row + dRow, c = column + dColumn; r >= 0 && r < 4 && c >= 0 && c < 4;
           r += dRow, c += dColumn) {
        if (grid[r][c] != nChannel) return grid[r][c] > layoutMaxChannels[nLayout] ? 0 : grid[r][c];
      }
      return 0;
    }
  }
  return 0;
}

bool CDUIMainWindowPlugin::MoveHighlight(int key) {
  if (m_nVideoMode != VIDEO_MODE_UI) return false;
  auto* current = AsVideoTile(CDataStore::Instance()->GetCurrentMediaWidget());
  if (current != nullptr && current->IsAudioConnecting()) return false;
  int i = m_nNavCurrIndex;
  // An index off the wall (also a negative one, which no entry has) goes back to the first board.
  if (i < 0 || i > 255) {
    MoveToBoard(0, 0, false, false);
    if (m_nNavCurrIndex != 0) return false;
    i = 0;
  }
  QMutexLocker lock(&m_mainWindowMutex);
  DUI_MONITOR_INFO& entry = m_MonitorWall[i];
  const int oldPos = entry.nPos;
  const int oldVW = entry.nVW;
  const int max = entry.nLayout >= 0 && entry.nLayout <= 9 ? layoutMaxChannels[entry.nLayout] : 1;
  if (entry.nPos > 15 || entry.nPos >= max) entry.nPos = 0;
  if (entry.nVW > 15) entry.nVW = 0;
  const int next = GetNextChannel(key, entry.nPos + 1, entry.nLayout);
  if (next < 1) {
    // The edge of the layout: the joystick's next strong push leaves the monitor that way.
    ++m_nNavModeAttempt;
    if (m_nNavModeAttempt > 0) {
      m_nNavModeAttempt = 0;
      switch (key) {
        case Qt::Key_Right:
          m_dNavDir = 0.0;
          break;
        case Qt::Key_Down:
          m_dNavDir = 90.0;
          break;
        case Qt::Key_Left:
          m_dNavDir = 180.0;
          break;
        case Qt::Key_Up:
          m_dNavDir = 270.0;
          break;
        default:
          break;
      }
      setVideoMode(VIDEO_MODE_RAW_NAVIGATE, nullptr);
    }
    return true;
  }
  entry.nPos = next - 1;
  m_nNavModeAttempt = 0;
  if (entry.nLayout != 1) entry.nVW = entry.nPos;
  if (i < m_nNumLocalMonitors) {
    SetCurrentMediaWidget(true);
  } else if (i >= 2) {
    const bool accepted =
        entry.nLayout == 1 ? SetActiveChannel(-2, entry.strUID) : SetActiveChannel(entry.nPos, entry.strUID);
    if (!accepted) {
      entry.nPos = oldPos;
      entry.nVW = oldVW;
    }
    GetMonitorConfiguration(entry.strUID, false);
  }
  return true;
}

double CDUIMainWindowPlugin::GetAngle(double x, double y) {
  if (y == 0) return x >= 0 ? 0.0 : 180.0;
  if (x == 0) return y > 0 ? 90.0 : 270.0;
  const double a = std::atan(std::fabs(y) / std::fabs(x)) * kDegreesPerRadian;
  double angle = 0.0;
  if (x < 0) {
    angle = y < 0 ? 180.0 + a : 180.0 - a;
  } else {
    angle = y < 0 ? 360.0 - a : a;
  }
  return angle >= 360.0 ? 0.0 : angle;
}

double CDUIMainWindowPlugin::GetAngleBetween(double a, double b) {
  const double d = std::fabs(a - b);
  return d > 180.0 ? 360.0 - d : d;
}

int CDUIMainWindowPlugin::GetEntryLocation(double angle) {
  // Each side from its lower bound up to the next one; what is left enters by the left side.
  const struct {
    double from;
    int side;
  } kSides[] = {{22.5, TOP_LEFT},      {67.5, TOP_SIDE},     {112.5, TOP_RIGHT},   {157.5, RIGHT_SIDE},
                {202.5, BOTTOM_RIGHT}, {247.5, BOTTOM_SIDE}, {292.5, BOTTOM_LEFT}, {337.5, LEFT_SIDE}};
  int side = LEFT_SIDE;
  for (const auto& s : kSides) {
    if (angle >= s.from) side = s.side;
  }
  return side;
}

bool CDUIMainWindowPlugin::NavigateMonitorWall(short x, short y, int* pIndex, int* pEntry) {
  const int current = m_nNavCurrIndex;
  if (pIndex != nullptr) *pIndex = current;
  // Screen y grows downward, the joystick's upward.
  const double dir = GetAngle(x, -static_cast<double>(y));
  double chosenAngle = dir + 180.0;
  if (chosenAngle >= 360.0) chosenAngle -= 360.0;
  if (GetAngleBetween(dir, m_dNavDir) > kDirectionGate) return false;
  // No wall entry to measure from.
  if (current < 0 || current > 255) return false;
  const int last = std::min(m_nMonitorLast, 255);
  const double* origin = m_MonitorWall[current].dCenter;
  auto candidate = [this, current](int k) {
    return k != current && m_MonitorWall[k].bInUse && m_MonitorWall[k].bNavigable;
  };

  double best = GetAngleBetween(dir, chosenAngle);
  double slope = 0.0;
  int target = -1;
  // The push's direction as a vector: a monitor certainly further off it than the sweep or the best
  // so far (by more than any rounding) is passed over without working out its angle.
  const double aheadX = std::cos(dir / kDegreesPerRadian);
  const double aheadY = std::sin(dir / kDegreesPerRadian);
  auto spreadWithin = [](double degrees) { return std::tan((degrees + kSpareDegrees) / kDegreesPerRadian); };
  // A wider sweep only when the narrower found nothing; best carries over.
  for (int pass = 0; pass < kSweepPasses && target < 0; ++pass) {
    const double sweep = kFirstSweep + pass * kSweepStep;
    double spread = spreadWithin(std::min(sweep, best));
    for (int k = 0; k <= last; ++k) {
      if (!candidate(k)) continue;
      const double dx = m_MonitorWall[k].dCenter[0] - origin[0];
      const double dy = m_MonitorWall[k].dCenter[1] - origin[1];
      const double ahead = dx * aheadX + dy * aheadY;
      const double aside = std::fabs(dx * aheadY - dy * aheadX);
      if ((dx != 0 || dy != 0) && (ahead <= 0 || aside > spread * ahead)) continue;
      const double a = GetAngle(dx, dy);
      const double d = GetAngleBetween(dir, a);
      if (d < sweep && d < best) {
        best = d;
        chosenAngle = a;
        target = k;
        slope = dx == 0 ? kVertical : (dy == 0 ? 0.0 : dy / dx);
        spread = spreadWithin(std::min(sweep, best));
      }
    }
  }
  if (target < 0) return false;

  // A monitor whose edge the ray to the target crosses first is entered instead; the target's own
  // edges count too, and a tie goes to the target.
  const double tx = m_MonitorWall[target].dCenter[0] - origin[0];
  const double ty = m_MonitorWall[target].dCenter[1] - origin[1];
  double length = std::sqrt(tx * tx + ty * ty);
  int closest = target;
  for (int j = 0; j <= last; ++j) {
    if (!candidate(j)) continue;
    const DUI_MONITOR_INFO& m = m_MonitorWall[j];
    const double jx = m.dCenter[0] - origin[0];
    const double jy = m.dCenter[1] - origin[1];
    const double halfWidth = 0.5 * m.dWidth;
    const double halfHeight = 0.5 * m.dHeight;
    auto consider = [&](double px, double py) {
      if (!SameSide(px, tx) || !SameSide(py, ty)) return;
      const double d = std::sqrt(px * px + py * py);
      if (d < length || (d <= length && j == target)) {
        closest = j;
        length = d;
      }
    };
    if (slope != 0.0) {
      for (const double edgeY : {jy - halfHeight, jy + halfHeight}) {
        const double px = slope == kVertical ? 0.0 : (edgeY - ty) / slope + tx;
        if (px >= jx - halfWidth && px <= jx + halfWidth) consider(px, edgeY);
      }
    }
    if (slope != kVertical) {
      for (const double edgeX : {jx - halfWidth, jx + halfWidth}) {
        const double py = slope == 0.0 ? 0.0 : (edgeX - tx) * slope + ty;
        if (py >= jy - halfHeight && py <= jy + halfHeight) consider(edgeX, py);
      }
    }
  }
  if (pIndex != nullptr) *pIndex = closest;
  // The side comes from the direction to the target, also when a nearer monitor is entered.
  if (pEntry != nullptr) *pEntry = GetEntryLocation(chosenAngle);
  return true;
}

int CDUIMainWindowPlugin::GetNavChannel(int prevIndex, int newIndex, int navEntry) {
  int prevLayout = 1;
  int prevPos = 0;
  if (prevIndex >= 0 && prevIndex <= 255) {
    prevLayout = m_MonitorWall[prevIndex].nLayout;
    prevPos = m_MonitorWall[prevIndex].nPos;
    if (prevLayout < 1 || prevLayout > 9 || prevPos < 0 || prevPos > 16) return 0;
  }
  if (newIndex < 0 || newIndex > 255) return 0;
  const int newLayout = m_MonitorWall[newIndex].nLayout;
  // A single layout has only its one tile to enter.
  if (newLayout < 2 || newLayout > 9) return 0;
  const Grid& g = channelMap[newLayout];
  const Grid& h = channelMap[prevLayout];
  const int c = prevPos + 1;
  // The row (or column) the tile left lies in, outer ones first, so that the new tile lines up.
  static const int kOrder[] = {0, 3, 1, 2};
  int cell = 0;
  switch (navEntry) {
    case LEFT_SIDE:
    case RIGHT_SIDE: {
      int row = 1;
      for (const int r : kOrder) {
        if (InRow(h, r, c)) {
          row = r;
          break;
        }
      }
      cell = g[row][navEntry == LEFT_SIDE ? 0 : 3];
      break;
    }
    case TOP_SIDE:
    case BOTTOM_SIDE: {
      int column = 1;
      for (const int col : kOrder) {
        if (InColumn(h, col, c)) {
          column = col;
          break;
        }
      }
      cell = g[navEntry == TOP_SIDE ? 0 : 3][column];
      break;
    }
    case TOP_LEFT:
      cell = g[0][0];
      break;
    case TOP_RIGHT:
      cell = g[0][3];
      break;
    case BOTTOM_LEFT:
      cell = g[3][0];
      break;
    case BOTTOM_RIGHT:
      cell = g[3][3];
      break;
    default:
      return 0;
  }
  return cell - 1;
}

int CDUIMainWindowPlugin::GetNavIndex(QString uid) {
  const int last = std::min(m_nMonitorLast, 255);
  for (int i = 0; i <= last; ++i) {
    if (m_MonitorWall[i].bInUse && m_MonitorWall[i].strUID == uid) return i;
  }
  return -1;
}
