// Feeds arbitrary bytes to the save store as the file of a root. The store
// either refuses the file with its own error, leaving it exactly as it was, or
// reads it; a root it read it must be able to write back (or refuse with its
// own error), and what it wrote must read back with the same keys.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/read_file.h"
#include "engine/store/save_store.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = cc::fuzz::scratchFolder("save");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto file = folder / "Fuzz.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  cc::SaveStore store(folder);
  std::optional<cc::SaveRoot> root;
  try {
    root = store.openForWriting("Fuzz");
  } catch (const cc::StoreError&) {
    if (cc::readWholeFile(file).bytes != bytes) cc::fuzz::fault("a refused file was changed", bytes, "file");
    return 0;
  }
  for (const std::string& key : root->keys()) {
    try {
      (void)root->readInt(key);
    } catch (const cc::StoreError&) {
    }
    try {
      (void)root->readFloat(key);
    } catch (const cc::StoreError&) {
    }
    try {
      (void)root->readText(key);
    } catch (const cc::StoreError&) {
    }
  }
  try {
    store.commit(*root);
  } catch (const cc::StoreError&) {
    return 0;  // a value JSON cannot carry back (an infinity): refused, not written
  }
  try {
    if (store.openForReading("Fuzz").keys() != root->keys())
      cc::fuzz::fault("the written root reads back other keys", bytes, "file");
  } catch (const cc::StoreError& e) {
    cc::fuzz::fault(e.what(), bytes, "file");
  }
  return 0;
}
