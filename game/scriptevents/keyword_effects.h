#pragma once

// The keyword effects of the event files beyond the value and random effects, registered with
// RegisterEffectMaker for their scopes. Each call may be repeated.

// Court, relation, trait and claim effects of the character scope.
void RegisterCourtEffects();
// Province effects: those of the province scope and those of the character scope that act on a
// province of the character's realm.
void RegisterProvinceEffects();
// Realm, war and military effects: peace, war, crusades, laws, trigger, regiments, sieges.
void RegisterRealmEffects();
