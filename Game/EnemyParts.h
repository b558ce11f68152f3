#pragma once
#include <memory>
#include <string>

#include "Collision/CollisionNode.h"
#include "GraphicsEngine/MathTypes.h"

class CEntity;
class CSceneNode;

// What every enemy aircraft and boss is built from: its shootable box and
// its model node under the scene root.

// A box of the given full edges at pos, named, owned by owner (hits on it
// reach handler only while owner lives), already in the collision world.
std::shared_ptr<CCollisionNode> CreateHitBox(CEntity& owner, FastDelegate1<CollisionInfo&> handler,
                                             const CVector& pos, const CVector& edges, const std::string& name);
// Takes the box out of the collision world.
void RemoveHitBox(const std::shared_ptr<CCollisionNode>& box);
// For destructors: takes the box out while the engine and its collision
// world are still there (a box already out stays out).
void ReleaseHitBox(const std::shared_ptr<CCollisionNode>& box);

// A copy of the model, or an empty node when it cannot be loaded (the mesh
// cache has already said why), so the enemy still flies and scores.
std::shared_ptr<CSceneNode> LoadModel(const std::string& file);
void AddToScene(const std::shared_ptr<CSceneNode>& node);
void RemoveFromScene(const std::shared_ptr<CSceneNode>& node);

// What an enemy's DeInit, OnPosChanged and OnVelChanged do to its model node
// and box: take both down; move both to pos; turn the model along vel and
// return its new rotation.
void TakeDownParts(const std::shared_ptr<CSceneNode>& model, const std::shared_ptr<CCollisionNode>& box);
void MoveParts(const std::shared_ptr<CSceneNode>& model, const std::shared_ptr<CCollisionNode>& box,
               const CVector& pos);
CMatrix FaceAlong(const std::shared_ptr<CSceneNode>& model, const CVector& pos, const CVector& vel,
                  const char* who);

// The point at a whole-degree bearing on the circle of that radius around
// the gun, at height: radians (bearing / 360) x 6.27 - 3.13 in single
// precision (those constants, not two pi and pi), sine and cosine and their
// products in double, rounded to single.
CVector PointOnBearing(int bearing, double radius, float height);

// The model node of an entity whose Init has run; a missing one is a
// programming error and stops the program with a message naming who.
CSceneNode& RequireNode(const std::shared_ptr<CSceneNode>& node, const char* who);
