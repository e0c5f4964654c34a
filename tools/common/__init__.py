"""The library the content generators share (each generator puts tools/ on its path and imports
`common.…`; no generator imports another generator's folder):

  outputs   the command line ([--check] [content folder]), the JSON text of a file, the sprite
            file and its polygon check
  shapes    numbers as the files write them, vector shapes in world units, star()
  scene     scene objects and their common components (obj, renderer, sprite, textmesh)
  rewards   the reward facts the hub and the reward templates both draw: the resource kinds and
            the wheel's and achievements' tables read from game/rewards/
  facts     the facts written once in the game's headers that a generator needs too (the arena
            table, the story levels, the hub's layout, first-start values, prices, tiers and
            thresholds), read from their marked rows and constants
"""
