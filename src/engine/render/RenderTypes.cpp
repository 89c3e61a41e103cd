/*
 * Makes the render components known to the type registry under fixed names and installs the check
 * for the scene's render settings. One call to RegisterRenderTypes does it all, handing the
 * interface overlay over to its own registration function.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TvLedFilter.h"
#include "engine/render/UiOverlay.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

void RegisterRenderTypes() {
    TypeRegistry::Add<Camera>("Camera");
    TypeRegistry::Add<VirtualCamera>("VirtualCamera");
    TypeRegistry::Add<CameraBrain>("CameraBrain");
    TypeRegistry::Add<Light>("Light");
    TypeRegistry::Add<MeshRenderer>("MeshRenderer");
    TypeRegistry::Add<ModelRenderer>("ModelRenderer");
    TypeRegistry::Add<SpriteRenderer>("SpriteRenderer");
    TypeRegistry::Add<TextMesh>("TextMesh");
    TypeRegistry::Add<Outline>("Outline");
    TypeRegistry::Add<TvLedFilter>("TvLedFilter");
    TypeRegistry::Add<ParticleBurst>("ParticleBurst");
    RegisterUiOverlay();
    // This callback only reports whether the block can be read: the settings that Read parses are
    // dropped here and just the status is returned, so a bad block becomes an error.
    RegisterSceneSettings("render",
                          [](const Json& block) { return RenderSettings::Read(block).status(); });
}

} // namespace engine
