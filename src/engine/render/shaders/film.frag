// The film look over the lit world (RenderFrame::film): exposure, the tone curve's
// shoulder (TONE), the display's gamma, the vignette, a colour fringe toward the edges
// (FRINGE: red read a little outward, one more texture read) and grain (GRAIN). Each is
// compiled in or out: software GL pays for every operation on every pixel. With FETCH the
// world is as large as the window and its pixels are read as they are, unfiltered (a
// filtered read of a half-float texture is the slow path of software GL).
in vec2 vUv;
uniform sampler2D uScene;
uniform vec4 uLook; // exposure, vignette, 1 / gamma, unused
uniform vec4 uFilm; // grain, fringe (uv at the corner), seed, width / height
out vec4 fragColor;
#if TONE
// Below the knee colours are kept as lit; above it they roll off toward 1 with slope 1 at
// the knee (1 becomes 0.8, 2 0.91, 3 0.94), so dark and middle tones (the rooms' mean)
// stay as they were and a lamp's hot spot keeps its shape instead of clipping flat.
vec3 Shoulder(vec3 x) {
    const float knee = 0.6;
    vec3 over = max(x - knee, 0.0);
    return min(x, vec3(knee)) + over / (1.0 + over * (1.0 / (1.0 - knee)));
}
#endif
void main() {
    vec2 c = vUv - 0.5;
    vec2 e = c * vec2(uFilm.w, 1.0);
    float r2 = dot(e, e) / (0.25 * (uFilm.w * uFilm.w + 1.0)); // 0 in the middle, 1 at the corners
#if FETCH
    vec3 col = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
#if FRINGE
    vec2 shift = c * (r2 * uFilm.y) * vec2(textureSize(uScene, 0));
    col.r = texelFetch(uScene, ivec2(gl_FragCoord.xy + shift), 0).r;
#endif
#else
    vec3 col = texture(uScene, vUv).rgb;
#if FRINGE
    col.r = texture(uScene, vUv + c * (r2 * uFilm.y)).r;
#endif
#endif
    col *= uLook.x;
#if TONE
    col = Shoulder(col);
#endif
    col = pow(max(col, vec3(0.0)), vec3(uLook.z));
    col *= 1.0 - uLook.y * r2 * r2 * (3.0 - 2.0 * r2);
#if GRAIN
    // A hash of the pixel and the frame, zero on average; strongest in the middle tones,
    // as film grain is.
    vec3 h = fract(vec3(gl_FragCoord.xyx + uFilm.z) * 0.1031);
    h += dot(h, h.yzx + 33.33);
    float n = fract((h.x + h.y) * h.z) - 0.5;
    float l = dot(col, vec3(0.2126, 0.7152, 0.0722));
    col += n * uFilm.x * (0.35 + 2.6 * l * (1.0 - l));
#endif
    fragColor = vec4(col, 1.0);
}
