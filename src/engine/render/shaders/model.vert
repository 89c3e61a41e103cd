// A model's mesh for the lit fragment shader (lit.frag): the same outputs as lit.vert, from
// a per-draw placement instead of instances. With SKINNED each vertex is moved by the
// weighted sum of its four joints' matrices (the model's skin: the joint's pose times its
// inverse bind), relative to the model's root, before the placement.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 13) in vec4 aJoints;
layout(location = 14) in vec4 aWeights;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat4 uNormalMat; // the inverse transpose of uModel, in its upper 3 x 3
uniform vec4 uColor;
uniform vec3 uEmission;
#if SKINNED
uniform mat4 uBones[48];
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
#if SKINNED
    mat4 skin = uBones[int(aJoints.x)] * aWeights.x + uBones[int(aJoints.y)] * aWeights.y +
                uBones[int(aJoints.z)] * aWeights.z + uBones[int(aJoints.w)] * aWeights.w;
    vec4 local = skin * vec4(aPos, 1.0);
    vec3 normal = mat3(skin) * aNormal;
#else
    vec4 local = vec4(aPos, 1.0);
    vec3 normal = aNormal;
#endif
    vec4 w = uModel * local;
    vWorld = w.xyz;
    vNormal = mat3(uNormalMat) * normal;
    vUv = aUv;
    vColor = uColor;
    vEmission = uEmission;
    gl_Position = uViewProj * w;
}
