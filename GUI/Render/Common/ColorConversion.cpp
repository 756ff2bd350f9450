// ColorConversion.cpp: the shared tables and the two conversions.
#include "ColorConversion.h"

#include "System/ZtCheckedLocker.h"

#include <array>
#include <cstring>
#include <new>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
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
  ZtCheckedLocker<QMutex> lock(&m_tableMutex);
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
  ZtCheckedLocker<QMutex> lock(&m_tableMutex);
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

#if defined(__SSE2__) && defined(__x86_64__)
// Eight pixels of a row at a time, with the formula's arithmetic rearranged so that every product
// fits the 16-bit multiply-add: a factor f = 65536 k + c (|c| < 32768) gives
// floor((f a + ...) / 65536) = k a + floor((c a + ...) / 65536), which is exact, and the final
// signed-to-unsigned saturation is the clamping table's 0..255. The results equal the tables' to
// the bit; the tail of each row goes through the tables.
//
// For BGR every pixel is stored as four bytes, each store's fourth byte landing on the next
// pixel's blue, which the next store writes; so the last group must leave at least one pixel of
// the row to the table path.
template <int kBytesPerPixel>
size_t RowSimd(const unsigned char* y, const unsigned char* u, const unsigned char* v, unsigned char* d,
               size_t width) {
  const size_t groups = kBytesPerPixel == 4 ? width / 8 : (width - 1) / 8;
  const __m128i zero = _mm_setzero_si128();
  const __m128i y16 = _mm_set1_epi16(16);
  const __m128i c128 = _mm_set1_epi16(128);
  // Pairs of (luma, chroma) factors for the remainders below 65536.
  const __m128i kB = _mm_set_epi16(1129, 10773, 1129, 10773, 1129, 10773, 1129, 10773);
  const __m128i kG = _mm_set_epi16(-25675, 10773, -25675, 10773, -25675, 10773, -25675, 10773);
  const __m128i kGv = _mm_set_epi16(0, 12257, 0, 12257, 0, 12257, 0, 12257);
  const __m128i kR = _mm_set_epi16(-26475, 10773, -26475, 10773, -26475, 10773, -26475, 10773);
  const __m128i keepFourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (size_t g = 0; g < groups; ++g) {
    uint64_t y8 = 0;
    uint32_t u4 = 0;
    uint32_t v4 = 0;
    std::memcpy(&y8, y + 8 * g, 8);
    std::memcpy(&u4, u + 4 * g, 4);
    std::memcpy(&v4, v + 4 * g, 4);
    const __m128i ym =
        _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(y8)), zero), y16);
    __m128i um = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(u4)), zero), c128);
    __m128i vm = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v4)), zero), c128);
    um = _mm_unpacklo_epi16(um, um);  // each chroma sample serves two columns
    vm = _mm_unpacklo_epi16(vm, vm);
    const __m128i yuLo = _mm_unpacklo_epi16(ym, um);
    const __m128i yuHi = _mm_unpackhi_epi16(ym, um);
    const __m128i yvLo = _mm_unpacklo_epi16(ym, vm);
    const __m128i yvHi = _mm_unpackhi_epi16(ym, vm);
    const __m128i v0Lo = _mm_unpacklo_epi16(vm, zero);
    const __m128i v0Hi = _mm_unpackhi_epi16(vm, zero);
    const __m128i bRem = _mm_packs_epi32(_mm_srai_epi32(_mm_madd_epi16(yuLo, kB), 16),
                                         _mm_srai_epi32(_mm_madd_epi16(yuHi, kB), 16));
    const __m128i gRem = _mm_packs_epi32(
        _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(yuLo, kG), _mm_madd_epi16(v0Lo, kGv)), 16),
        _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(yuHi, kG), _mm_madd_epi16(v0Hi, kGv)), 16));
    const __m128i rRem = _mm_packs_epi32(_mm_srai_epi32(_mm_madd_epi16(yvLo, kR), 16),
                                         _mm_srai_epi32(_mm_madd_epi16(yvHi, kR), 16));
    // 76309 = 65536 + 10773, 132201 = 2 x 65536 + 1129, -53279 = -65536 + 12257,
    // 104597 = 2 x 65536 - 26475.
    const __m128i b = _mm_add_epi16(bRem, _mm_add_epi16(ym, _mm_add_epi16(um, um)));
    const __m128i gr = _mm_add_epi16(gRem, _mm_sub_epi16(ym, vm));
    const __m128i r = _mm_add_epi16(rRem, _mm_add_epi16(ym, _mm_add_epi16(vm, vm)));
    const __m128i b8 = _mm_packus_epi16(b, zero);
    const __m128i g8 = _mm_packus_epi16(gr, zero);
    const __m128i r8 = _mm_packus_epi16(r, zero);
    const __m128i bg = _mm_unpacklo_epi8(b8, g8);
    const __m128i r0 = _mm_unpacklo_epi8(r8, zero);
    const __m128i lo = _mm_unpacklo_epi16(bg, r0);  // pixels 0..3 as B G R 0
    const __m128i hi = _mm_unpackhi_epi16(bg, r0);  // pixels 4..7
    unsigned char* out = d + 8 * g * kBytesPerPixel;
    if (kBytesPerPixel == 4) {
      __m128i* o = reinterpret_cast<__m128i*>(out);
      _mm_storeu_si128(o, _mm_or_si128(lo, _mm_and_si128(_mm_loadu_si128(o), keepFourth)));
      _mm_storeu_si128(o + 1, _mm_or_si128(hi, _mm_and_si128(_mm_loadu_si128(o + 1), keepFourth)));
    } else {
      alignas(16) uint32_t px[8];
      _mm_store_si128(reinterpret_cast<__m128i*>(px), lo);
      _mm_store_si128(reinterpret_cast<__m128i*>(px + 4), hi);
      for (int i = 0; i < 8; ++i) std::memcpy(out + 3 * i, &px[i], 4);
    }
  }
  return 8 * groups;
}
#endif

template <int kBytesPerPixel>
void CColorConversion::Convert(const unsigned char* src, unsigned char* dst, int width, int height) {
  const unsigned char* clp = m_pClp.load(std::memory_order_acquire);
  if (src == nullptr || dst == nullptr || width < 1 || height < 1 || clp == nullptr) return;
  const size_t w = static_cast<size_t>(width);
  const size_t h = static_cast<size_t>(height);
  // An odd size still has a chroma sample for its last column and row: the chroma planes are
  // ceil(w / 2) x ceil(h / 2), and V follows the whole U plane. Rows are taken one at a time, so
  // an odd height ends with a row of its own and an odd width with a column of its own.
  const size_t cw = (w + 1) / 2;
  const unsigned char* uPlane = src + w * h;
  const unsigned char* vPlane = uPlane + cw * ((h + 1) / 2);
  const size_t pitch = kBytesPerPixel * w;
  for (size_t row = 0; row < h; ++row) {
    const unsigned char* y = src + row * w;
    const unsigned char* u = uPlane + (row / 2) * cw;
    const unsigned char* v = vPlane + (row / 2) * cw;
    unsigned char* d = dst + row * pitch;
    size_t x = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    x = RowSimd<kBytesPerPixel>(y, u, v, d, w);
#endif
    for (; x < w; ++x) {
      const unsigned char cu = u[x / 2];
      const unsigned char cv = v[x / 2];
      Put(d + x * kBytesPerPixel, clp, tab_76309[y[x]], cbu_tab[cu], cgu_tab[cu] + cgv_tab[cv], crv_tab[cv]);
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
