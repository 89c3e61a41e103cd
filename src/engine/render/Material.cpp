/*
 * Maps surfaces to detail texture names, and gives access to material fields by property name or
 * through reflection.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace engine {

const char* SurfaceTexture(Surface s) {
    switch (s) {
    case Surface::Concrete: return "concrete";
    case Surface::Tiles: return "tiles";
    case Surface::Metal: return "metal";
    case Surface::Glass: return "glass";
    // None leaves the switch and reaches the empty name below. With no default case, compilers can
    // warn when a new Surface value is not handled here.
    case Surface::None: break;
    }
    return "";
}

void Material::SetColor(std::string_view property, const Color& value) {
    if (property == "_Color")
        color = value;
    else if (property == "_EmissionColor")
        emissionColor = value;
    else
        Log::Errorf("material: no colour property '", property,
                    "' (expected _Color or _EmissionColor)");
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color;
    if (property == "_EmissionColor") return emissionColor;
    Log::Errorf("material: no colour property '", property,
                "' (expected _Color or _EmissionColor)");
    // Callers get a usable colour even for an unknown name, but black is also the default
    // emission, so the result alone does not reveal the failure.
    return Color::Black();
}

void Material::SetTexture(std::string_view property, const TextureRef& texture) {
    if (property == "_MainTex")
        mainTexture = texture;
    else
        Log::Errorf("material: no texture property '", property, "' (expected _MainTex)");
}

void Material::Reflect(Reflector<Material>& r) {
    // These strings are the keys of scene data, separate from the underscored names above.
    r.Field("color", &Material::color);
    r.Field("mainTexture", &Material::mainTexture);
    r.Field("mainTextureScale", &Material::mainTextureScale);
    r.Field("mainTextureOffset", &Material::mainTextureOffset);
    r.Field("emissionColor", &Material::emissionColor);
    r.Field("surface", &Material::surface);
}

} // namespace engine
