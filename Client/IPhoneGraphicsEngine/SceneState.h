#pragma once
// The GL set-up a 3D frame draws in.

// The projection: a 60 degree horizontal field of view at the near distance
// 1, out to 5000, for a screen of the given width / height. Leaves the
// projection matrix current.
void LoadSceneProjection(float aspect);

// The one white light, shining along the view direction. Its direction is
// taken in the current model-view space.
void SetSceneLight();

// Lighting with that light, smooth shading, depth test, back-face culling,
// normalised normals and alpha blending.
void EnableSceneState();
