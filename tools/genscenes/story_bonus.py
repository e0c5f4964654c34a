"""The victory dialog of a story level that gives a chest or a scroll, for the story scenes'
generator (tools/genscenes/story.py):

    import story_bonus
    dialog = story_bonus.bonus_dialog(kind, chest_type)   # kind: "chest" or "scroll"

returns the scene object "Dialog" to put among the level's root objects. Both dialogs sit active
in the file and take the victory themselves at start (`ActiveOnStart`), so the level's
`victoryMainPrefab` stays the ordinary story end screen:
  - "chest": `NewWeaponBonus` with the chest type (-20 weapon 3, -21 weapon 6, or any weapon type
    of the chest table); its victory always shows the weapon chest "ChestOpenInGame" first;
  - "scroll": `NewWeaponBonusScroll`; it takes the victory only while the saved "StoryLevel" is one
    of the scroll levels, and shows "ChestOpenScrollInGame" (a scroll for a video).
The end screen shown behind either is "VictoryScreenStory"."""

END_SCREEN = "VictoryScreenStory"


def bonus_dialog(kind, chest_type=None):
    if kind == "chest":
        if chest_type is None:
            raise ValueError("a chest dialog needs its chest type")
        comp = {"type": "NewWeaponBonus", "ChestOpen": "ChestOpenInGame", "chestType": chest_type,
                "ActiveOnStart": True, "endLevelPref": END_SCREEN}
    elif kind == "scroll":
        comp = {"type": "NewWeaponBonusScroll", "ChestOpen": "ChestOpenScrollInGame", "ActiveOnStart": True,
                "endLevelPref": END_SCREEN}
    else:
        raise ValueError("a bonus is \"chest\" or \"scroll\", not %r" % (kind,))
    return {"name": "Dialog", "components": [comp]}
