// One instance as GlBackend lays it out (GlInstanceData): the model matrix in four
// columns, the normal matrix in three, colour, emission (the outline shader reads its
// width from its first component) and the texture's scale and offset.
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in vec4 iUvST;
mat4 InstanceModel() { return mat4(iM0, iM1, iM2, iM3); }
