#pragma once
// Writes a scene as a scene-store file that read_scene reads back into the
// same scene: materials (the scene's, then any other its geometry uses),
// forces, physics scenes, geometries, constraints, items, groups, the
// scene's parameters and the root.
//
// Items are numbered depth first from the root, children in order, then the
// group members outside the hierarchy. An item that refers to an external
// model is written with its own records and parameters but without the
// geometry and children the model grafted onto it: reading the file loads
// the model again.
#include "engine/zel/output_stream.hpp"
#include "engine/zel/scenestore/scene.hpp"

namespace zel::scenestore {

// The file at the stream's position. Errors of the record writers (an item
// collection naming an item of another scene, a value source without a type
// id) are thrown as they are.
void write_scene(random_access_output_stream& stream, const scene& source);

}  // namespace zel::scenestore
