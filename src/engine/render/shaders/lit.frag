// Surface detail is sampled in world space along the normal's main axis (one repeat a
// metre), so stretched kit blocks keep the same grain. One spot light may carry a shadow
// map; its linear depth compare gives soft edges for one texture read.
//
// Software GL runs both sides of every branch, so each feature is compiled in or out
// (TEX, DETAIL, SHINE, SHADOW, FOG 1 linear / 2 exponential) rather than switched by a
// uniform, and each draw gets only the lights that reach its objects. The number of lights
// (LIGHTS) is compiled in too: a loop whose count is a uniform runs its body with
// per-pixel masks and reads the light arrays lane by lane; a fixed count unrolls into
// plain uniform reads. Spot lights come first (SPOTS of them), so the others skip the
// cone. Lights come pre-digested (GlPackLight): a directional light is a position at
// infinity (w 0) whose range term is 0, and a point light has a cone that lets everything
// through, so one loop body with no branches serves all three kinds. With SHADOW, light 0
// is the one with the shadow map.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform sampler2D uTex;
uniform sampler2D uDetail;
uniform highp sampler2DShadow uShadow;
uniform vec3 uAmbient;
uniform vec4 uLightPos[8];   // xyz, w 1 for point and spot; -direction, w 0 for directional
uniform vec4 uLightDir[8];   // xyz unit direction it shines, w 1 / range^2 (0 directional)
uniform vec4 uLightColor[8]; // rgb x intensity, w cone scale
uniform vec4 uLightCone[8];  // x cone offset: smoothstep of dot(-L, dir) * scale + offset
uniform vec3 uEye;
uniform vec4 uFog;           // unused, start, end, density
uniform vec3 uFogColor;
uniform vec4 uSurface;       // unused, shine strength
uniform mat4 uShadowMat;
out vec4 fragColor;
#if SHINE
// x to the power SHINE_EXP (a whole number) by squaring: a handful of multiplies where pow
// costs a logarithm and an exponential.
float ShinePow(float x) {
    float r = 1.0, p = x;
    for (int b = 0; b < 8; ++b) {
        if (((SHINE_EXP >> b) & 1) != 0) r *= p;
        p *= p;
    }
    return r;
}
#endif
void main() {
#if TEX
    vec4 base = texture(uTex, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
    vec3 n = normalize(vNormal);
#if DETAIL
    vec3 an = abs(n);
    vec2 duv = (an.x > an.y && an.x > an.z) ? vWorld.zy : (an.y > an.z ? vWorld.xz : vWorld.xy);
    base.rgb *= texture(uDetail, duv).rgb;
#endif
#if SHADOW
    vec4 sp = uShadowMat * vec4(vWorld + n * 0.04, 1.0);
    vec3 sc = sp.xyz / sp.w * 0.5 + 0.5;
    float lit0 = (sp.w > 0.0 && sc.z < 1.0) ? texture(uShadow, sc) : 1.0;
#endif
    vec3 light = uAmbient;
#if SHINE
    vec3 shine = vec3(0.0);
    vec3 V = normalize(uEye - vWorld);
#endif
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld * uLightPos[i].w;
        float d2 = dot(d, d);
        vec3 L = d * inversesqrt(max(d2, 1e-8));
        float r = clamp(1.0 - d2 * uLightDir[i].w, 0.0, 1.0);
        float att = r * r;
        if (i < SPOTS) { // the first SPOTS lights have a cone
            float t = clamp(dot(-L, uLightDir[i].xyz) * uLightColor[i].w + uLightCone[i].x, 0.0, 1.0);
            att *= t * t * (3.0 - 2.0 * t);
        }
#if SHADOW
        if (i == 0) att *= lit0;
#endif
        float ndl = max(dot(n, L), 0.0);
        light += uLightColor[i].rgb * (ndl * att);
#if SHINE
        float h = max(dot(n, normalize(L + V)), 0.0);
        shine += uLightColor[i].rgb * (ndl > 0.0 ? att * uSurface.y * ShinePow(h) : 0.0);
#endif
    }
    vec3 c = base.rgb * light + vEmission;
#if SHINE
    c += shine;
#endif
#if FOG == 1
    float f = clamp((uFog.z - length(vWorld - uEye)) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    c = mix(uFogColor, c, f);
#elif FOG == 2
    c = mix(uFogColor, c, exp(-uFog.w * length(vWorld - uEye)));
#endif
    fragColor = vec4(c, base.a);
}
