// The page's key journeys in Firefox (Firefox ESR over WebDriver BiDi).
import { journeys } from './journeys.mjs';

journeys('firefox');
