// AlsaFileChild.h: a test case of this program run again in a child whose sound goes to a raw
// file, for tests that play G.711 through the real sound sink: the alsa-oss library is preloaded
// and ALSA's "dsp0" is a file PCM of a fresh home folder's own.
#ifndef ZT_TESTING_ALSAFILECHILD_H
#define ZT_TESTING_ALSAFILECHILD_H

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace zttest {

inline constexpr char kAlsaOssLibrary[] = "/usr/lib/x86_64-linux-gnu/libaoss.so";

/// Runs `gtestCase` ("Suite.Case") of this program in a child with the file's path in `variable`,
/// its AddressSanitizer options extended by `asanExtra`, and checks that it ended well and that
/// what it played is the sine the test sent: at least one second of 16-bit samples well away from
/// silence. `prefix` names the temporary folder ("/tmp/<prefix>-XXXXXX").
inline void PlayInAlsaFileChild(const char* prefix, const char* variable, const std::string& gtestCase,
                                const char* asanExtra) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
  const std::string dir = pattern;
  const std::string out = dir + "/played.raw";
  {
    std::ofstream rc(dir + "/.asoundrc");
    rc << "pcm.dsp0 { type file slave.pcm \"null\" file \"" << out << "\" format \"raw\" }\n";
  }
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (entry.rfind("HOME=", 0) == 0 || entry.rfind("LD_PRELOAD=", 0) == 0 ||
        entry.rfind("ASAN_OPTIONS=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  const char* asan = std::getenv("ASAN_OPTIONS");  // NOLINT(concurrency-mt-unsafe): read before the child
  env.push_back("HOME=" + dir);
  env.push_back(std::string("LD_PRELOAD=") + kAlsaOssLibrary);
  env.push_back(std::string(variable) + "=" + out);
  env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") + asanExtra);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", &self[0], self.size() - 1);
  ASSERT_GT(n, 0);
  self.resize(static_cast<size_t>(n));
  std::string filter = "--gtest_filter=" + gtestCase;
  char* argv[] = {&self[0], &filter[0], nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << status;

  // The sine, through mu-law: 16-bit samples well away from silence.
  std::ifstream played(out, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(played)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 16000U);
  int peak = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GT(peak, 1000) << "the played sound is silent";
  std::filesystem::remove_all(dir);
}

}  // namespace zttest

#endif
