// Turntable pictures of the models as the engine draws them: each model alone under a
// neutral light, one square picture per angle (engine/render/Turntable.h).
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/tools/turntable --out /tmp/turntable
//   build/tools/turntable --out DIR --size 512 --yaws 0,45,90 Scrimlet Infant
//
// With no model named, every assets/models/*.glb. Writes DIR/<Model>_<yaw>.png and prints
// each path. The windowed render test keeps the creatures' yaw-0 pictures at 256 pixels
// as references (tests/engine/render/reference/turntable): after a deliberate change to a
// model, write them again with
//   build/tools/turntable --yaws 0 --out tests/engine/render/reference/turntable
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/CoreTypes.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Turntable.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

int Usage(const char* why) {
    std::cerr << "turntable: " << why
              << "\nusage: turntable --out DIR [--size PIXELS] [--yaws 0,90,180,270] "
                 "[--clip Idle] [MODEL...]\n";
    return 2;
}

bool ParseYaws(const std::string& text, std::vector<float>& yaws) {
    yaws.clear();
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const float v = std::strtof(item.c_str(), &end);
        if (item.empty() || *end != '\0' || !(v >= -360 && v <= 360)) return false;
        yaws.push_back(v);
    }
    return !yaws.empty();
}

} // namespace

int main(int argc, char** argv) {
    TurntableOptions options;
    std::string out;
    std::vector<std::string> models;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--out" && hasValue) {
            out = argv[++i];
        } else if (a == "--size" && hasValue) {
            options.size = std::atoi(argv[++i]);
            if (options.size < 32 || options.size > 2048) return Usage("--size: 32 to 2048 pixels");
        } else if (a == "--yaws" && hasValue) {
            if (!ParseYaws(argv[++i], options.yaws))
                return Usage("--yaws: degrees separated by commas");
        } else if (a == "--clip" && hasValue) {
            options.clip = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return Usage(("unknown option " + a).c_str());
        } else {
            models.push_back(a);
        }
    }
    if (out.empty()) return Usage("--out is needed");
    const std::string assets = DefaultAssetsDir();
    if (models.empty()) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(assets) / "models", ec))
            if (e.path().extension() == ".glb") models.push_back(e.path().stem().string());
        std::sort(models.begin(), models.end());
        if (models.empty()) return Usage(("no model in " + assets + "/models").c_str());
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::cerr << "turntable: cannot make " << out << ": " << ec.message() << "\n";
        return 1;
    }

    RegisterCoreTypes();
    RegisterRenderTypes();
    InstallSceneSource(assets);
    ModelLibrary::SetRead(ModelRead::Drawable);
    int failed = 0;
    for (const std::string& name : models) {
        World world;
        options.model = name;
        std::vector<std::string> written;
        const Status s =
            ShootTurntable(world, options, (fs::path(out) / (name + "_")).string(), &written);
        for (const std::string& path : written)
            std::cout << path << "\n";
        if (!s) {
            std::cerr << "turntable: " << name << ": " << s.error() << "\n";
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
