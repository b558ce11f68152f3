#pragma once
// The running game, reached through g_pGameEngine. Each accessor stops the
// program with a message naming what is missing, since an entity has no way
// to go on without it.
class CSkyfendGameEngine;
class CSkyfendWorld;
class CSceneNode;
class CCamera;
class CCollisionWorld;
class CViewport;
class CGunnerEntity;

CSkyfendGameEngine& RunningEngine();
CSkyfendWorld& RunningWorld();
CSceneNode& SceneRoot();
CCamera& RunningCamera();
CCollisionWorld& RunningCollisionWorld();
CViewport& RunningViewport();
CGunnerEntity& RunningGunner();
