// Feeds arbitrary bytes to the preference store as its file. Whatever the
// file holds, the store must start (a damaged file is kept aside, never
// crashed on), take a new value, write it and find it again on the next start.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/store/preferences.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = cc::fuzz::scratchFolder("prefs");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry.path(), ec);
  const auto file = folder / "preferences.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  cc::Log log;
  {
    cc::Preferences prefs(file, log);
    (void)prefs.getInt("QuizHighScore");
    (void)prefs.getFloat("SoundVolume", 1);
    (void)prefs.getText("Storia");
    prefs.setInt("FuzzMark", 7);
    if (!prefs.flush()) cc::fuzz::fault("the new value could not be written", bytes, "file");
  }
  cc::Preferences again(file, log);
  if (again.getInt("FuzzMark") != 7) cc::fuzz::fault("the new value did not read back", bytes, "file");
  return 0;
}
