// The film look over the lit world (RenderFrame::film): exposure, the tone curve's
// shoulder, the display's gamma, the vignette and, with FULL, the colour fringe at the
// edges and the grain. Everything is arithmetic on one texture read (three with FULL):
// software GL pays for every read of every pixel.
in vec2 vUv;
uniform sampler2D uScene;
uniform vec4 uLook; // exposure, vignette, 1 / gamma, 1 with the tone curve else 0
uniform vec4 uFilm; // grain, fringe (uv at the corner), seed, width / height
out vec4 fragColor;
// Below the knee colours are kept as lit; above it they roll off toward 1 with slope 1 at
// the knee (1 becomes 0.8, 2 0.91, 3 0.94), so dark and middle tones (the rooms' mean)
// stay as they were and a lamp's hot spot keeps its shape instead of clipping flat.
vec3 Shoulder(vec3 x) {
    const float knee = 0.6;
    vec3 over = max(x - knee, 0.0);
    return min(x, vec3(knee)) + over / (1.0 + over / (1.0 - knee));
}
void main() {
    vec2 c = vUv - 0.5;
    vec2 e = c * vec2(uFilm.w, 1.0);
    float r2 = dot(e, e) / (0.25 * (uFilm.w * uFilm.w + 1.0)); // 0 in the middle, 1 at the corners
#if FULL
    vec2 split = c * (r2 * uFilm.y);
    vec3 col = vec3(texture(uScene, vUv + split).r, texture(uScene, vUv).g,
                    texture(uScene, vUv - split).b);
#else
    vec3 col = texture(uScene, vUv).rgb;
#endif
    col *= uLook.x;
    col = mix(col, Shoulder(col), uLook.w);
    col = pow(max(col, vec3(0.0)), vec3(uLook.z));
    col *= 1.0 - uLook.y * r2 * r2 * (3.0 - 2.0 * r2);
#if FULL
    // Per pixel and per frame, zero on average; strongest in the middle tones, as film's is.
    vec2 p = gl_FragCoord.xy + vec2(uFilm.z * 17.0, uFilm.z * 29.0);
    float n = fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    float l = dot(col, vec3(0.2126, 0.7152, 0.0722));
    col += n * uFilm.x * (0.35 + 2.6 * l * (1.0 - l));
#endif
    fragColor = vec4(col, 1.0);
}
