// kvfdump.cpp: prints what a ".kvf" export file holds, read as a player reads it: the locator
// first, then the header, the declarations and the offset tables; with --frame N it also finds
// the I-frame at or before video frame N. Exit status 0 when the file reads whole, 1 when it is
// damaged, 2 on a wrong command line.
#include "KvfWriter/DataUnits.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace {

// Turns UTF-16 text into UTF-8 for printing, with null giving an empty string. A high and a low
// surrogate are joined before encoding: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600,
// printed as F0 9F 98 80. Reading text[i + 1] stays within the text, because text[i] is not the
// terminator, so the next unit is at worst the terminator itself.
std::string Narrow(const unsigned short* text) {
  std::string out;
  if (text == nullptr) return out;
  for (size_t i = 0; text[i] != 0; ++i) {
    unsigned int c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      // The low surrogate is used up here; without this step the loop would encode it a second
      // time on its own.
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A std::string must not be built from a null pointer, so a getter that returns null prints as an
// empty string.
std::string Ascii(const char* text) { return text != nullptr ? text : ""; }

// The milliseconds are padded to three digits, so 7 ms prints as ".007" and not as ".7".
std::string Time(const timeb& t) {
  char text[96];
  snprintf(text, sizeof text, "%lld.%03u zone %d dst %d", static_cast<long long>(t.time), t.millitm,
           t.timezone, t.dstflag);
  return text;
}

// Spells a unit type from its highest byte down: 0x73696F66 gives "siof". Bytes outside printable
// ASCII become '?', so the type of a damaged unit still prints as four characters.
std::string TypeName(unsigned int type) {
  std::string name;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((type >> shift) & 0xFF);
    name += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return name;
}

// Lists a table by seeking to each entry and reading back the file position, so it exercises the
// same path a player uses. The printed offset is that position less base.
template <class Table>
void PrintEntries(const char* name, Table& table, CDynaFile& file, long long base) {
  const unsigned int count = table.GetNumOffsets();
  printf("%s entries %u\n", name, count);
  // Entries are numbered from 1 up to and including count.
  for (unsigned int i = 1; i <= count; ++i) {
    long long at = 0;
    int isLong = 0;
    if (table.GetIndexOffset(i, at, isLong) == 0) break;
    unsigned int frame = 0;
    // The seek below moves the shared file, and the loop in main expects to find the next unit
    // where this table ended, so the position is kept and put back.
    const long long here = file.Pos();
    // Frame 0 is never a frame number, so the file is always moved to the entry's unit.
    int ok = 0;
    // The choice is made at compile time, so each table class needs only the seek method that is
    // picked for it.
    if constexpr (std::is_same<Table, CDataUnitIfof>::value)
      ok = table.SeekToIFrameIndex(i, frame, 0);
    else
      ok = table.SeekToFrameIndex(i, frame, 0);
    const long long target = ok != 0 ? file.Pos() : -1;
    file.Seek(here);
    printf("  %u frame %u %s offset %lld\n", i, frame, isLong != 0 ? "long" : "short", target - base);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  // A negative value means no lookup; only zero or more starts the search after the units are
  // read.
  long long wanted = -1;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--frame") == 0 && i + 1 < argc) {
      wanted = strtoll(argv[++i], nullptr, 10);
    } else if (path == nullptr) {
      path = argv[i];
    } else {
      fprintf(stderr, "usage: kvfdump [--frame N] file.kvf\n");
      return 2;
    }
  }
  if (path == nullptr) {
    fprintf(stderr, "usage: kvfdump [--frame N] file.kvf\n");
    return 2;
  }
  CDynaFile file;
  if (file.Open(path, "rb") == 0) {
    fprintf(stderr, "kvfdump: cannot open %s\n", path);
    return 1;
  }
  // On success the file is left at the header, which is where the loop below starts to peek.
  const long long header = KvfSeekToHeader(&file);
  if (header < 0) {
    fprintf(stderr, "kvfdump: no locator at the end of %s\n", path);
    return 1;
  }
  printf("siof header at %lld\n", header);

  // Both tables live outside the loop because the --frame lookup seeks through ifof once all units
  // are read.
  CDataUnitIfof ifof;
  CDataUnitAfof afof;
  bool haveIfof = false, haveAfof = false;
  for (;;) {
    CDataUnitBase next;
    // Peek only finds out the type; the matching class then reads the whole unit from the same
    // file.
    if (next.Peek(&file) == 0) {
      fprintf(stderr, "kvfdump: damaged unit at %lld\n", file.Pos());
      return 1;
    }
    const unsigned int type = next.GetType();
    const std::string name = TypeName(type);
    int ok = 0;
    if (type == KvfUnitType("siof")) {
      CDataUnitSiof siof;
      ok = siof.Read(&file);
      printf("siof version %u offset %lld\n", siof.GetVersion(), siof.GetOffset());
      if (ok == 0) return 1;
      // The locator is the last unit, so reaching it is the only way out of the loop that does not
      // end the program.
      break;
    }
    if (type == KvfUnitType("mnhd")) {
      CDataUnitMnhd mnhd;
      ok = mnhd.Read(&file);
      // The times start zeroed because they are printed before ok is tested at the bottom of the
      // loop.
      timeb start{}, end{}, created{};
      mnhd.GetStartTime(&start);
      mnhd.GetEndTime(&end);
      mnhd.GetCreationTime(&created);
      printf("mnhd start %s\nmnhd end %s\nmnhd created %s\n", Time(start).c_str(), Time(end).c_str(),
             Time(created).c_str());
      printf("mnhd user \"%s\"\n", Narrow(mnhd.GetUserName()).c_str());
      printf("mnhd video encoder \"%s\" \"%s\" recorder \"%s\"\n", Ascii(mnhd.GetVideoEncoder()).c_str(),
             Narrow(mnhd.GetVideoEncoderFriendlyName()).c_str(),
             Narrow(mnhd.GetVideoNvrFriendlyName()).c_str());
      printf("mnhd audio encoder \"%s\" \"%s\" recorder \"%s\"\n", Ascii(mnhd.GetAudioEncoder()).c_str(),
             Narrow(mnhd.GetAudioEncoderFriendlyName()).c_str(),
             Narrow(mnhd.GetAudioNvrFriendlyName()).c_str());
    } else if (type == KvfUnitType("vtok") || type == KvfUnitType("atok")) {
      CDataUnitVtok vtok;
      CDataUnitAtok atok;
      // Both token units are read and printed through their common base. The cast on one arm gives
      // the conditional a single type to settle on.
      CDataUnitToken& token = type == KvfUnitType("vtok") ? static_cast<CDataUnitToken&>(vtok) : atok;
      ok = token.Read(&file);
      printf("%s \"%s\"\n", name.c_str(), Ascii(token.GetSecurityToken()).c_str());
    } else if (type == KvfUnitType("vdcl")) {
      CDataUnitVdcl vdcl;
      ok = vdcl.Read(&file);
      timeb start{}, end{};
      vdcl.GetStartTime(&start);
      vdcl.GetEndTime(&end);
      unsigned char* bytes = nullptr;
      unsigned int length = 0;
      vdcl.GetHeader(&bytes, length);
      printf("vdcl start %s end %s\n", Time(start).c_str(), Time(end).c_str());
      printf("vdcl frames %u iframes %u format \"%s\" size %ux%u ticks %u/%u largest %u header %u\n",
             vdcl.GetNumFrames(), vdcl.GetNumIFrames(), Ascii(vdcl.GetFormatString()).c_str(),
             vdcl.GetWidth(), vdcl.GetHeight(), vdcl.GetTicksPerFrame(), vdcl.GetTicksPerSecond(),
             vdcl.GetLargestFrame(), length);
    } else if (type == KvfUnitType("adcl")) {
      CDataUnitAdcl adcl;
      ok = adcl.Read(&file);
      timeb start{}, end{};
      adcl.GetStartTime(&start);
      adcl.GetEndTime(&end);
      printf("adcl start %s end %s\n", Time(start).c_str(), Time(end).c_str());
      printf("adcl frames %u format \"%s\" bitrate %u largest %u\n", adcl.GetNumFrames(),
             Ascii(adcl.GetFormatString()).c_str(), adcl.GetBitRate(), adcl.GetLargestFrame());
    } else if (type == KvfUnitType("ifof")) {
      ok = ifof.Read(&file);
      haveIfof = ok != 0;
      // I-frame entries are printed as positions in the whole file, hence the base of 0.
      if (ok != 0) PrintEntries("ifof", ifof, file, 0);
    } else if (type == KvfUnitType("afof")) {
      ok = afof.Read(&file);
      haveAfof = ok != 0;
      if (ok != 0) {
        printf("afof base %lld\n", afof.GetOffsetsOffset());
        // Audio entries are printed relative to the start of the audio block: with a base of 5000,
        // a record at 5120 shows as 120.
        PrintEntries("afof", afof, file, afof.GetOffsetsOffset());
      }
    } else {
      fprintf(stderr, "kvfdump: unit \"%s\" does not belong after the header\n", name.c_str());
      return 1;
    }
    if (ok == 0) {
      fprintf(stderr, "kvfdump: damaged \"%s\" unit\n", name.c_str());
      return 1;
    }
  }
  (void)haveAfof;
  if (wanted >= 0) {
    if (!haveIfof) {
      fprintf(stderr, "kvfdump: no I-frame table\n");
      return 1;
    }
    int index = 0, exact = 0;
    unsigned int frame = 0;
    // The lookup takes two steps: the frame number gives a table entry, then seeking to that entry
    // moves the file and gives the entry's own frame number.
    if (ifof.GetIFrameIndex(static_cast<unsigned int>(wanted), -1, index, exact) == 0 ||
        ifof.SeekToIFrameIndex(static_cast<unsigned int>(index), frame, 0) == 0) {
      fprintf(stderr, "kvfdump: frame %lld not found\n", wanted);
      return 1;
    }
    const long long at = file.Pos();
    // Peeking where the seek landed shows whether the entry really leads to a unit, and of which
    // type.
    CDataUnitBase unit;
    const int seen = unit.Peek(&file);
    printf("frame %lld iframe entry %d frame %u exact %d offset %lld unit %s\n", wanted, index, frame, exact,
           at, seen != 0 ? TypeName(unit.GetType()).c_str() : "none");
  }
  return 0;
}
