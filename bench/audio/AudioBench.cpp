// Sound's cost: mixing one frame (1/60 s at 48 kHz) of many playing voices, heard (0),
// muted or out of hearing (1), or advanced with no buffer as headless runs do (2); and
// synthesising the recipes of assets/sounds (done once per name, at load); and what a frame
// costs the game when OpenAL Soft plays the voices instead (the frame hands it the voices;
// it mixes them on the device's thread): Present of as many voices, placed around the
// listener (SDL's dummy driver stands in for the sound card).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/SoundSynth.h"
#include "engine/data/JsonText.h"

namespace {

using namespace engine;

void BM_MixOneFrame(benchmark::State& state) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = 44100;
    clip->samples.resize(44100 * 4);
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<float>((i % 100) / 100.0 - 0.5);
    std::vector<AudioVoice> voices(static_cast<size_t>(state.range(0)));
    std::vector<AudioVoice*> pointers;
    for (size_t i = 0; i < voices.size(); ++i) {
        voices[i].clip = clip;
        voices[i].state = VoiceState::Playing;
        voices[i].loop = true;
        voices[i].volume = 0.1f;
        voices[i].pitch = 0.8f + 0.05f * static_cast<float>(i % 8);
        voices[i].mute = state.range(1) == 1;
        pointers.push_back(&voices[i]);
    }
    std::vector<float> out(800 * 2);
    float* buffer = state.range(1) == 2 ? nullptr : out.data();
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        MixVoices(pointers, 48000, 1, buffer, 800);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixOneFrame)->ArgsProduct({{8, 32}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

void BM_PresentOneFrameToOpenAl(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Result<std::unique_ptr<OpenAlBackend>> al = OpenAlBackend::Open(48000, state.range(1) == 1);
    if (!al) {
        state.SkipWithError(al.error().c_str());
        return;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = 44100;
    clip->samples.resize(44100 * 4);
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = static_cast<float>((i % 100) / 100.0 - 0.5);
    std::vector<int> keys(static_cast<size_t>(state.range(0)));
    AudioScene scene;
    for (size_t i = 0; i < keys.size(); ++i) {
        VoiceView v;
        v.key = &keys[i];
        v.clip = clip;
        v.loop = true;
        v.gain = 0.1f;
        v.pitch = 0.8f + 0.05f * static_cast<float>(i % 8);
        v.spatial = true;
        v.place = Vec3(std::sin(static_cast<float>(i)), 0, std::cos(static_cast<float>(i))) * 4.0f;
        v.reverb = true;
        scene.voices.push_back(v);
    }
    scene.reverb[0] = {ReverbPreset::TiledHall, 1};
    double position = 0;
    for (auto _ : state) {
        position += 800.0 * 44100 / 48000;
        for (VoiceView& v : scene.voices)
            v.position = position;
        al.value()->Present(scene);
    }
}
BENCHMARK(BM_PresentOneFrameToOpenAl)
    ->ArgsProduct({{8, 32}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_SynthesizeRecipes(benchmark::State& state) {
    const std::vector<std::string> names = AudioClips::RecipeNames();
    double seconds = 0;
    for (auto _ : state) {
        // Without this, later iterations would find the clips in the cache and time lookups
        // instead of synthesis.
        AudioClips::ClearCache();
        // Starting again at zero makes soundSeconds the length of one pass over the recipes, not a
        // sum over all iterations. Recipes that fail to load add nothing to it, yet still count in
        // the recipes counter.
        seconds = 0;
        for (const std::string& name : names) {
            Result<AudioClipPtr> clip = AudioClips::Load(name);
            if (clip) seconds += clip.value()->length();
        }
    }
    state.counters["recipes"] = static_cast<double>(names.size());
    state.counters["soundSeconds"] = seconds;
}
BENCHMARK(BM_SynthesizeRecipes)->Unit(benchmark::kMillisecond);

// Every recipe rendered straight from its JSON (already read), by table (0) or by
// std::sin per sample (1), the reference.
void BM_SynthesizeRecipesBySine(benchmark::State& state) {
    // Files are read before the timed loop, and a recipe that cannot be read is left out.
    std::vector<std::pair<std::string, Json>> recipes;
    for (const std::string& name : AudioClips::RecipeNames())
        if (Result<Json> j = ReadJsonFile(AudioClips::RecipePath(name)))
            recipes.emplace_back(name, j.value());
    const SynthSine sine = state.range(0) == 0 ? SynthSine::Table : SynthSine::Exact;
    for (auto _ : state)
        for (const auto& [name, recipe] : recipes)
            benchmark::DoNotOptimize(SynthesizeSound(recipe, name, sine));
}
BENCHMARK(BM_SynthesizeRecipesBySine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
