// ColorConversion.cpp: the shared tables and the two conversions.
#include "ColorConversion.h"

#include <QMutexLocker>

#include <array>
#include <new>

#if defined(__SANITIZE_THREAD__)
#define ZT_COLOUR_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZT_COLOUR_TSAN 1
#endif
#endif
#ifdef ZT_COLOUR_TSAN
extern "C" void __tsan_acquire(void* addr);  // NOLINT(bugprone-reserved-identifier): the checker's own entry
extern "C" void __tsan_release(void* addr);  // NOLINT(bugprone-reserved-identifier): the checker's own entry
#endif

// The colour sums are shifted right while negative; the floor they must give is what both of the
// compilers this builds with do for a signed shift.
static_assert((-1 >> 1) == -1 && (-65537 >> 16) == -2, "the colour shift must be arithmetic");

namespace {

constexpr int kClampLow = -384;
constexpr int kClampHigh = 639;
constexpr int kClampSize = kClampHigh - kClampLow + 1;
static_assert(kClampSize == 1024, "the clamping table is 1024 bytes");

using Table = std::array<int32_t, 256>;

constexpr Table MakeTable(int32_t factor, int32_t centre) {
  Table t{};
  for (int j = 0; j < 256; ++j) t[static_cast<size_t>(j)] = factor * (j - centre);
  return t;
}

// 16.16 fixed-point factors of the BT.601 conversion (1.596, 2.017, 0.391, 0.813 and 1.164). They
// never change, so every instance and thread shares them from the start.
constexpr Table crv_tab = MakeTable(104597, 128);
constexpr Table cbu_tab = MakeTable(132201, 128);
constexpr Table cgu_tab = MakeTable(25675, 128);
constexpr Table cgv_tab = MakeTable(53279, 128);
constexpr Table tab_76309 = MakeTable(76309, 16);

// The extreme sums of the formula stay inside the clamping table, so no sample can read outside it.
constexpr int32_t kYMin = tab_76309[0];
constexpr int32_t kYMax = tab_76309[255];
static_assert((kYMin + cbu_tab[0]) >> 16 >= kClampLow && (kYMax + cbu_tab[255]) >> 16 <= kClampHigh,
              "blue stays inside the clamping table");
static_assert((kYMin - cgu_tab[255] - cgv_tab[255]) >> 16 >= kClampLow &&
                  (kYMax - cgu_tab[0] - cgv_tab[0]) >> 16 <= kClampHigh,
              "green stays inside the clamping table");
static_assert((kYMin + crv_tab[0]) >> 16 >= kClampLow && (kYMax + crv_tab[255]) >> 16 <= kClampHigh,
              "red stays inside the clamping table");

// Qt's mutex is not instrumented on its contended path; tell the race checker of each hand-over.
class TableLock {
 public:
  explicit TableLock(QMutex* mutex) : m_lock(mutex), m_mutex(mutex) {
#ifdef ZT_COLOUR_TSAN
    __tsan_acquire(m_mutex);
#endif
  }
  ~TableLock() {
#ifdef ZT_COLOUR_TSAN
    __tsan_release(m_mutex);
#endif
  }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

 private:
  QMutexLocker<QMutex> m_lock;
  [[maybe_unused]] QMutex* m_mutex;
};

// One output pixel: B, G, R; a fourth byte is never touched.
inline void Put(unsigned char* d, const unsigned char* clp, int32_t y, int32_t b, int32_t g, int32_t r) {
  d[0] = clp[(y + b) >> 16];
  d[1] = clp[(y - g) >> 16];
  d[2] = clp[(y + r) >> 16];
}

}  // namespace

std::atomic<unsigned char*> CColorConversion::m_pClpSource{nullptr};
std::atomic<unsigned char*> CColorConversion::m_pClp{nullptr};
QMutex CColorConversion::m_tableMutex;
CRefCnt CColorConversion::m_refCnt;

CColorConversion::CColorConversion() {
  m_refCnt.AddRef(1);
  Init();
}

CColorConversion::~CColorConversion() {
  m_refCnt.Release(-1);
  UnInit();
}

bool CColorConversion::Init() {
  TableLock lock(&m_tableMutex);
  if (m_pClpSource.load(std::memory_order_relaxed) != nullptr &&
      m_pClp.load(std::memory_order_relaxed) != nullptr)
    return true;
  auto* block = new (std::nothrow) unsigned char[kClampSize];
  if (block == nullptr) return false;
  unsigned char* clp = block - kClampLow;
  for (int i = kClampLow; i <= kClampHigh; ++i)
    clp[i] = static_cast<unsigned char>(i < 0 ? 0 : (i > 255 ? 255 : i));
  m_pClpSource.store(block, std::memory_order_relaxed);
  // Published last: a conversion that sees the pointer sees the filled table.
  m_pClp.store(clp, std::memory_order_release);
  return true;
}

bool CColorConversion::UnInit() {
  TableLock lock(&m_tableMutex);
  // The count is read under the table lock, so that an instance made meanwhile either keeps the
  // table or builds it again after this one freed it.
  if (m_refCnt.RefCnt() != 1) return true;
  unsigned char* block = m_pClpSource.exchange(nullptr, std::memory_order_relaxed);
  m_pClp.store(nullptr, std::memory_order_relaxed);
  delete[] block;
  return true;
}

const unsigned char* CColorConversion::ClampTable() { return m_pClp.load(std::memory_order_acquire); }

size_t CColorConversion::SourceSize(int width, int height) {
  if (width < 1 || height < 1) return 0;
  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  return w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2);
}

size_t CColorConversion::RgbSize(int width, int height) {
  if (width < 1 || height < 1) return 0;
  return 3 * static_cast<size_t>(width) * static_cast<size_t>(height);
}

size_t CColorConversion::RgbaSize(int width, int height) {
  if (width < 1 || height < 1) return 0;
  return 4 * static_cast<size_t>(width) * static_cast<size_t>(height);
}

template <int kBytesPerPixel>
void CColorConversion::Convert(const unsigned char* src, unsigned char* dst, int width, int height) {
  const unsigned char* clp = m_pClp.load(std::memory_order_acquire);
  if (src == nullptr || dst == nullptr || width < 1 || height < 1 || clp == nullptr) return;
  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  // An odd size still has a chroma sample for its last column and row: the chroma planes are
  // ceil(w / 2) x ceil(h / 2), and V follows the whole U plane.
  const size_t cw = (w + 1) / 2;
  const unsigned char* uPlane = src + w * h;
  const unsigned char* vPlane = uPlane + cw * ((h + 1) / 2);
  const size_t pitch = kBytesPerPixel * w;
  const size_t fullBlocks = w / 2;
  const bool oddWidth = (w & 1) != 0;
  constexpr size_t kStep = 2 * kBytesPerPixel;

  for (size_t row = 0; row < h; row += 2) {
    const unsigned char* y0 = src + row * w;
    const unsigned char* u = uPlane + (row / 2) * cw;
    const unsigned char* v = vPlane + (row / 2) * cw;
    unsigned char* d0 = dst + row * pitch;
    if (row + 1 < h) {
      const unsigned char* y1 = y0 + w;
      unsigned char* d1 = d0 + pitch;
      for (size_t k = 0; k < fullBlocks; ++k) {
        const int32_t b = cbu_tab[*u];
        const int32_t g = cgu_tab[*u] + cgv_tab[*v];
        const int32_t r = crv_tab[*v];
        Put(d0, clp, tab_76309[y0[0]], b, g, r);
        Put(d0 + kBytesPerPixel, clp, tab_76309[y0[1]], b, g, r);
        Put(d1, clp, tab_76309[y1[0]], b, g, r);
        Put(d1 + kBytesPerPixel, clp, tab_76309[y1[1]], b, g, r);
        ++u;
        ++v;
        y0 += 2;
        y1 += 2;
        d0 += kStep;
        d1 += kStep;
      }
      if (oddWidth) {
        const int32_t g = cgu_tab[*u] + cgv_tab[*v];
        Put(d0, clp, tab_76309[*y0], cbu_tab[*u], g, crv_tab[*v]);
        Put(d1, clp, tab_76309[*y1], cbu_tab[*u], g, crv_tab[*v]);
      }
    } else {
      // The last row of an odd height pairs with no row below it.
      for (size_t k = 0; k < fullBlocks; ++k) {
        const int32_t b = cbu_tab[*u];
        const int32_t g = cgu_tab[*u] + cgv_tab[*v];
        const int32_t r = crv_tab[*v];
        Put(d0, clp, tab_76309[y0[0]], b, g, r);
        Put(d0 + kBytesPerPixel, clp, tab_76309[y0[1]], b, g, r);
        ++u;
        ++v;
        y0 += 2;
        d0 += kStep;
      }
      if (oddWidth) Put(d0, clp, tab_76309[*y0], cbu_tab[*u], cgu_tab[*u] + cgv_tab[*v], crv_tab[*v]);
    }
  }
}

void CColorConversion::YUV420ToRGB(unsigned char* src, unsigned char* dst, int width, int height,
                                   bool /*bScaleCIFto4CIF*/) {
  Convert<3>(src, dst, width, height);
}

void CColorConversion::YUV420ToRGBA(unsigned char* src, unsigned char* dst, int width, int height,
                                    bool /*unused*/) {
  Convert<4>(src, dst, width, height);
}
