#pragma once
// The fuzz targets: each takes one input as the outside world would hand it over (a
// file's bytes, a script's text) and feeds it to the code that reads it. A target
// returns 0; a fault shows as a crash, a sanitizer report or an abort. The same
// functions run under libFuzzer (LibFuzzerMain.cpp, clang) and in the replay test
// (ReplayTest.cpp, any compiler), which feeds them every file of the corpus and every
// input that once crashed.
#include <cstddef>
#include <cstdint>

namespace fuzz {

int Scene(const uint8_t* data, size_t size);        // a scene file (prefabs from assets/)
int Script(const uint8_t* data, size_t size);       // an automation script
int Preferences(const uint8_t* data, size_t size);  // the preference store's file
int SaveCodec(const uint8_t* data, size_t size);    // a save file's bytes
int Localisation(const uint8_t* data, size_t size); // the translation table
int SoundCache(const uint8_t* data, size_t size);   // a sound cache entry's bytes
int Recording(const uint8_t* data, size_t size);    // a recording, then its end state
int Model(const uint8_t* data, size_t size);        // a model file (glTF)

// The targets share one quiet log: what they report is not what is being tested.
void QuietLog();

} // namespace fuzz
