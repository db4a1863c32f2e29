#pragma once

// The keyword conditions of the event files beyond those of every scope, registered with
// RegisterConditionMaker for their scopes. Each call may be repeated.

// The character tests that keep the scope.
void RegisterCharacterConditions();
// The scope-changing conditions of the character, province and province-pair scopes and the saved
// target.
void RegisterScopeConditions();
// The province tests and the province-pair tests.
void RegisterProvinceConditions();
// All three.
void RegisterKeywordConditions();
