#pragma once
// The route and transfer edit screens under their registered names
// ("MoveUIController", "JumpUIController").
void RegisterMoveCommandScreens();
