// The page's key journeys in Webkit (WebKitGTK's MiniBrowser through WebKitWebDriver).
import { journeys } from './journeys.mjs';

journeys('webkit');
