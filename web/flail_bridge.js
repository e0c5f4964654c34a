// window.flailBridge: the publisher's bridge as the game sees it in a browser.
//
// The game (flail.wasm) calls the methods below with the same names and arguments as the Java
// calls it makes on Android (com.morvani.game.AndroidBridge, flail.engine.AndroidNotifications,
// flail.engine.AndroidSystem, the current activity). Arguments are strings, integers and booleans;
// a method answers undefined, a boolean, an integer or a string as its Java twin does.
//
// Answers that come later (a rewarded video that ended) go back to the game through
// window.EngineMessages.send(objectName, messageName, argument), the twin of Java's
// flail.engine.EngineMessages.send: the message is queued and delivered to the first active object
// of that name at the start of the game's next frame. Messages sent before the game has started
// wait for it.
//
// Inside the Android package the activity injects a Java object as window.flailAndroid
// (@JavascriptInterface, the same method names; a Java method takes only strings, ints and
// booleans, so the attribute form of TJCustomEvent reaches it as TJCustomEventMap(eventId, json)).
// Then every call below is forwarded to it. On a plain page the stand-in answers as the desktop
// one does: every rewarded video is granted, reminders are logged and kept in the page's storage.
(function () {
  'use strict';

  // ---- messages from the bridge to the game ----
  const early = [];
  let deliver = null;  // set by the game once it runs (see flail_page.js)
  window.EngineMessages = {
    send(objectName, messageName, argument) {
      const m = [String(objectName), String(messageName), argument == null ? '' : String(argument)];
      if (deliver) deliver(m[0], m[1], m[2]); else early.push(m);
    },
    // Called by the page once the game can take messages; delivers what waited.
    attach(fn) {
      deliver = fn;
      while (early.length) fn(...early.shift());
    },
  };

  const log = (...a) => console.info('[flailBridge]', ...a);
  const answer = (adName, ok) => window.EngineMessages.send('ADManager', 'VideoCallBack', adName + '#' + (ok ? 'true' : 'false'));

  // ---- the plain page's stand-in ----
  const reminders = {
    key: 'flail.reminders',
    read() {
      try { return JSON.parse(localStorage.getItem(this.key) || '{"nextId":1,"channels":{},"scheduled":[]}'); }
      catch (e) { return { nextId: 1, channels: {}, scheduled: [] }; }
    },
    write(s) { try { localStorage.setItem(this.key, JSON.stringify(s)); } catch (e) { /* storage may be off */ } },
  };

  const standIn = {
    // adverts: always ready, a rewarded video is granted at once
    openAd(adName) { log('openAd', adName); setTimeout(() => answer(adName, true), 0); },
    openYsAd(adName, width, height, x, y, kind) { log('openYsAd', adName, width, height, x, y, kind); },
    closeAd(adName) { log('closeAd', adName); },
    isAdReady(adName) { return true; },
    isAdBeOpenInLevel(adName, level) { return level > 0; },
    getAdPositionParam(adName, param) { return ''; },
    isAdTypeExist(adName) { return true; },
    getVideoLimitOpenNum() { return 0; },
    // core
    getChannel() { return 'web'; },
    getPrjid() { return ''; },
    openUserAgreementByWeb() { log('openUserAgreementByWeb'); },
    openPrivacyPolicy() { log('openPrivacyPolicy'); },
    // exit and more games
    isSupportExit() { return false; },
    openExitGame() { log('openExitGame'); },
    openMoreGame() { log('openMoreGame'); },
    applicationExit() { log('applicationExit'); },
    // statistics: the attributes form gets a plain object {key: value}
    TJCustomEvent(eventId, labelOrAttributes) {
      if (labelOrAttributes === undefined) log('TJCustomEvent', eventId);
      else log('TJCustomEvent', eventId, typeof labelOrAttributes === 'object' ? JSON.stringify(labelOrAttributes) : labelOrAttributes);
    },
    // the activity
    screenDebugDialog() { log('screenDebugDialog'); },
    // the system
    language() { return navigator.language || ''; },
    openURL(address) { window.open(address, '_blank', 'noopener'); },
    quit() { log('quit'); },
    // reminders (fireTime is the local time "2026-12-24T10:00:00")
    registerChannel(id, name, description, importance) {
      const s = reminders.read();
      s.channels[id] = { name, description, importance };
      reminders.write(s);
      log('registerChannel', id, name, importance);
    },
    send(title, text, largeIcon, fireTime, channel) {
      const s = reminders.read();
      const id = s.nextId++;
      s.scheduled.push({ id, title, text, largeIcon, fireTime, channel });
      reminders.write(s);
      log('reminder', id, fireTime, title);
      return id;
    },
    cancel(id) {
      const s = reminders.read();
      s.scheduled = s.scheduled.filter((n) => n.id !== id);
      reminders.write(s);
      log('cancel reminder', id);
    },
  };

  // ---- inside the Android package: forward to the Java object ----
  function forwarder(java) {
    const out = {};
    for (const name of Object.keys(standIn)) {
      out[name] = (...args) => {
        if (name === 'TJCustomEvent' && args.length === 2 && typeof args[1] === 'object')
          return java.TJCustomEventMap(args[0], JSON.stringify(args[1]));
        if (typeof java[name] !== 'function') throw new Error('flailAndroid has no method ' + name);
        return java[name](...args);
      };
    }
    return out;
  }

  window.flailBridge = window.flailAndroid ? forwarder(window.flailAndroid) : standIn;
})();
